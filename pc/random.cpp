#include "pc/random.h"

#include <bit>
#include <cstring>

namespace kegel {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
constexpr std::uint64_t kStartState = 0x853C49E6748FEA9BULL;

// Spreads the bits of a seed over the whole state (splitmix64 finaliser).
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

void Random::Restart() {
  state_ = kStartState;
}

std::uint32_t Random::NextBits() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<int>(old >> 59u);
  return std::rotr(xorshifted, rotation);
}

double Random::Next() {
  return static_cast<double>(NextBits() >> 8) / 16777216.0;
}

void Random::Reseed(double seed) {
  // The seed's single-precision bits (copied: the web toolchain's library has
  // no std::bit_cast).
  const auto single = static_cast<float>(seed);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &single, sizeof bits);
  state_ = Mix(bits);
}

}  // namespace kegel
