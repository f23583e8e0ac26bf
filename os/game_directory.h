#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace kegel {

// The files the game reads from its directory.
inline constexpr const char* kGameFiles[] = {"MUZIEK", "KLEUR"};

// The per-user game directory: $XDG_DATA_HOME/kegelrace, else
// ~/.local/share/kegelrace; nothing when neither variable is set.
std::optional<std::filesystem::path> UserGameDirectory();

// The game directory: the working directory when it holds a game file;
// otherwise the per-user directory, created if needed and given each shipped
// file it does not have yet (found in the first of `shipped` that holds it),
// copied whole or not at all.
// Falls back to the working directory when there is no per-user directory.
std::filesystem::path ResolveGameDirectory(
    const std::filesystem::path& workingDirectory,
    const std::optional<std::filesystem::path>& userDirectory,
    const std::vector<std::filesystem::path>& shipped);

}  // namespace kegel
