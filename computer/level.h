#pragma once

#include <optional>
#include <string_view>

namespace kegel {

// How well a computer player plays: any allowed move, or by the rules of its
// strategy.
enum class Level { kEasy, kGood };

inline std::optional<Level> LevelNamed(std::string_view name) {
  if (name == "easy") return Level::kEasy;
  if (name == "good") return Level::kGood;
  return std::nullopt;
}

inline std::string_view LevelName(Level level) {
  return level == Level::kEasy ? "easy" : "good";
}

}  // namespace kegel
