#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing velm need; does nothing when
# they are all there already. Groups: run (build and start the window), test (the test suite,
# benchmarks and DOS programs), web (the browser build and its tests); no group means all.
set -euo pipefail
run=(cmake make g++ pkg-config libpng-dev libsdl2-dev)
test=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool nasm dosbox lua5.4 liblua5.4-dev)
web=(emscripten chromium)
packages=()
groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(run test web)
for g in "${groups[@]}"; do
  case "$g" in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${run[@]}" "${test[@]}") ;;
    web) packages+=("${web[@]}")
      command -v npm >/dev/null 2>&1 || packages+=(npm) ;;
    *) echo "velm: unknown package group '$g' (run, test, web)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "velm: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
  apt=(sudo apt-get)
else
  echo "velm: please install as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
