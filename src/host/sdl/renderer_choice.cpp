/*
 * Picks an SDL renderer by trying candidates in order and falling back to SDL's software one.
 * CreateWindowRenderer looks for a GPU device first, then asks the GL context it got what really
 * draws, because a device node alone does not prove that the driver uses it. A rejected attempt
 * can replace the window, so callers must go on with the pointer left in their variable.
 */
#include "host/sdl/renderer_choice.h"

#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace velm {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The GL_RENDERER string of an OpenGL renderer's context (current while it is being made);
// "" for renderers of other kinds.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // Comparing six characters accepts every SDL driver whose name begins with "opengl", such as
  // "opengles2".
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::strncmp(info.name, "opengl", 6) != 0) {
    return "";
  }
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time through SDL, so this code calls no GL function by name.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return "";
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

bool HostHasGpu() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  // With the error_code a missing /dev/dri gives an empty range instead of an exception, and the
  // answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

bool IsSoftwareRasterizer(std::string_view glRenderer) {
  std::string lower;
  // Lower case first, so "LLVMpipe" matches "llvmpipe"; the unsigned char cast keeps std::tolower
  // defined for bytes above 127.
  for (const char c : glRenderer)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                "software rasterizer"};
  for (const std::string_view name : kSoftware) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window*& window,
                                   const std::function<SDL_Window*()>& makeWindow) {
  if (window == nullptr) return nullptr;
  // The software renderer draws into the window's surface; that surface would otherwise be a
  // texture of an accelerated renderer, loading the GL driver after all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked != nullptr && *asked != '\0') {
    // If the named driver cannot be made, control drops to the software renderer at the end.
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0)) return renderer;
  } else if (HostHasGpu()) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // An empty name matches no rasterizer, so an accelerated renderer that is not OpenGL is kept.
    if (renderer != nullptr && !IsSoftwareRasterizer(GlRendererName(renderer))) return renderer;
    if (renderer != nullptr) {
      // The renderer goes before its window, and `window` is reassigned at once so that the caller
      // is not left with the destroyed one.
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      window = makeWindow();
      if (window == nullptr) return nullptr;
    }
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace velm
