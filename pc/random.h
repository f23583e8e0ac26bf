#pragma once

#include <cstdint>

namespace kegel {

// The program's pseudo-random numbers: a PCG32 generator (64-bit linear
// congruential state, permuted 32-bit output).  Every program start puts it in
// the same fixed state, so everything drawn before the first reseed repeats
// exactly; a reseed derives a new state from the seed's single-precision bits.
class Random {
 public:
  Random() { Restart(); }

  // Back to the fixed starting state.
  void Restart();

  // The next value r, 0 <= r < 1, with 24 random bits (single precision).
  double Next();

  void Reseed(double seed);

 private:
  std::uint32_t NextBits();

  std::uint64_t state_ = 0;
};

}  // namespace kegel
