#pragma once

#include <filesystem>
#include <vector>

#include "app/options.h"
#include "hosts/server/room/room.h"

namespace kegel {

// Runs the game server of `--serve` until a stop signal; returns the exit
// status.  `shipped` are the folders the shipped game files may be in;
// `pageFolders` where the page's files may be when --page names none.
// Each room's game: the program with a good computer player that can take any
// seat the room gives it.
RoomGame MakeRoomGame();

int Serve(const Options& options, const std::vector<std::filesystem::path>& shipped,
          const std::vector<std::filesystem::path>& pageFolders);

}  // namespace kegel
