/*
 * Translates between enum values and their spellings with one table per type, searched from the
 * front in both directions. An unknown spelling gives an empty optional, while a value missing
 * from its table counts as the first entry. The phosphor table's order also drives the cycling.
 */
#include "hostkit/display/display_names.h"

#include <array>
#include <utility>

namespace kegel {
namespace {

constexpr std::array<std::pair<Adapter, std::string_view>, 3> kAdapters{{
    {Adapter::kVga, "vga"},
    {Adapter::kHercules, "hercules"},
    {Adapter::kCga, "cga"},
}};

// In the order a player cycles through them, the standard green first.
constexpr std::array<std::pair<Phosphor, std::string_view>, 4> kPhosphors{{
    {Phosphor::kGreen, "green"},
    {Phosphor::kAmber, "amber"},
    {Phosphor::kWhite, "white"},
    {Phosphor::kPaperWhite, "paperwhite"},
}};

// The match is exact, case included: "vga" is found, "VGA" is not.
template <typename Value, std::size_t N>
std::optional<Value> Named(const std::array<std::pair<Value, std::string_view>, N>& names,
                           std::string_view name) {
  for (const auto& [value, spelled] : names) {
    if (spelled == name) return value;
  }
  return std::nullopt;
}

// The fallback 0 keeps the index valid for the callers, which use it without a check.
template <typename Value, std::size_t N>
std::size_t IndexOf(const std::array<std::pair<Value, std::string_view>, N>& names, Value value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i].first == value) return i;
  }
  return 0;
}

}  // namespace

std::optional<Adapter> AdapterNamed(std::string_view name) {
  return Named(kAdapters, name);
}

std::optional<Phosphor> PhosphorNamed(std::string_view name) {
  return Named(kPhosphors, name);
}

std::string_view NameOf(Adapter adapter) {
  return kAdapters[IndexOf(kAdapters, adapter)].second;
}

std::string_view NameOf(Phosphor phosphor) {
  return kPhosphors[IndexOf(kPhosphors, phosphor)].second;
}

// The remainder wraps the end round: paperwhite is at index 3, (3 + 1) % 4 is 0, so green follows.
Phosphor NextPhosphor(Phosphor phosphor) {
  return kPhosphors[(IndexOf(kPhosphors, phosphor) + 1) % kPhosphors.size()].first;
}

}  // namespace kegel
