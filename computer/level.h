#pragma once

#include <optional>
#include <string_view>
#include <vector>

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

// The levels of a comma list ("good,easy"); nothing when a word is no level.
inline std::optional<std::vector<Level>> LevelsNamed(std::string_view text) {
  std::vector<Level> levels;
  for (;;) {
    const std::size_t comma = text.find(',');
    const auto level = LevelNamed(text.substr(0, comma));
    if (!level) return std::nullopt;
    levels.push_back(*level);
    if (comma == std::string_view::npos) return levels;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace kegel
