#pragma once
// The random-number generator behind "rnd": uniform in [0, 1), reseeded from TimerSeconds.

#include <cstdint>
#include <cstring>

namespace velm {

class Random {
 public:
  void Seed(float timerSeconds) {
    uint32_t bits = 0;
    std::memcpy(&bits, &timerSeconds, sizeof bits);
    state_ = 0x9E3779B97F4A7C15ull ^ (uint64_t{bits} * 0xBF58476D1CE4E5B9ull);
  }
  double Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  uint64_t state_ = 0x853C49E6748FEA9Bull;
};

}  // namespace velm
