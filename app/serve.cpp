#include "app/serve.h"

#include <malloc.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "computer/computer_player.h"
#include "frame/program.h"
#include "hosts/server/server.h"
#include "hosts/server/store/redis_store.h"
#include "os/game_directory.h"
#include "os/report.h"

namespace kegel {
namespace {

constexpr int kUsageError = 2;

// $XDG_STATE_HOME/kegelrace/rooms, else ~/.local/state/kegelrace/rooms.
std::optional<std::filesystem::path> DefaultRoomsFolder() {
  // Only an absolute path counts; a relative or empty one falls through to HOME, as the rooms
  // would otherwise depend on the directory the server was started in.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && std::filesystem::path(state).is_absolute()) {
    return std::filesystem::path(state) / "kegelrace/rooms";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / ".local/state/kegelrace/rooms";
  }
  return std::nullopt;
}

int Refuse(const std::string& sentence) {
  ReportLine(sentence);
  return kUsageError;
}

}  // namespace

RoomGame MakeRoomGame() {
  auto computer = std::make_unique<ComputerPlayer>(ComputerSeats{4, {Level::kGood}});
  // The program keeps a plain pointer while the game owns the player. Moving the owner below does
  // not move the player itself, so the pointer stays good, but the program must not run once
  // game.computer is gone.
  ComputerPlayer* player = computer.get();
  RoomGame game;
  game.program = [player](Machine& machine) {
    return RunWatchedProgram(machine,
                             [player](const ProgramContext* context) { player->Watch(context); });
  };
  game.computer = std::move(computer);
  return game;
}

int Serve(const Options& options, const std::vector<std::filesystem::path>& shipped,
          const std::vector<std::filesystem::path>& pageFolders) {
  ServerConfig config;
  for (const std::string& assignment : options.serverSettings) {
    if (auto applied = ApplyServerSetting(config.settings, assignment); !applied) {
      return Refuse(applied.Why());
    }
  }
  const std::size_t colon = options.listen.rfind(':');
  config.address = options.listen.substr(0, colon);
  if (config.address.size() > 2 && config.address.front() == '[' && config.address.back() == ']') {
    config.address = config.address.substr(1, config.address.size() - 2);
  }
  config.port = static_cast<unsigned short>(std::stoi(options.listen.substr(colon + 1)));
  if (!options.roomsPath.empty()) {
    config.roomsFolder = options.roomsPath;
  } else if (const auto folder = DefaultRoomsFolder()) {
    config.roomsFolder = *folder;
  } else {
    return Refuse("--serve needs --rooms: neither XDG_STATE_HOME nor HOME names a folder");
  }
  if (!options.pagePath.empty()) {
    config.pageFolder = options.pagePath;
  } else {
    for (const auto& folder : pageFolders) {
      std::error_code error;
      if (std::filesystem::is_regular_file(folder / "index.html", error)) {
        config.pageFolder = folder;
        break;
      }
    }
    if (config.pageFolder.empty()) {
      return Refuse("--serve finds no page to serve: build it with scripts/web.sh and give --page");
    }
  }
  for (const auto& folder : shipped) {
    std::error_code error;
    bool all = true;
    for (const char* name : kGameFiles)
      all = all && std::filesystem::is_regular_file(folder / name, error);
    if (all) {
      config.shippedFiles = folder;
      break;
    }
  }
  if (config.shippedFiles.empty()) return Refuse("--serve finds no shipped MUZIEK and KLEUR");
  config.makeGame = MakeRoomGame;
  if (!options.storeUrl.empty()) {
    auto address = ParseRedisAddress(options.storeUrl);
    if (!address) return Refuse(address.Why());
    auto store = std::make_shared<RedisStore>(
        std::move(*address),
        std::chrono::duration_cast<std::chrono::milliseconds>(config.settings.lease));
    if (auto reached = store->Reach(); !reached) return Refuse(reached.Why());
    config.store = std::move(store);
  }

  // A standard error that has gone away (a closed pipe) must not end the
  // server and its rooms.
  std::signal(SIGPIPE, SIG_IGN);
  // Each room's program has a thread; a few arenas of the allocator serve
  // them all, instead of one each, which would keep a room's freed memory.
  mallopt(M_ARENA_MAX, 2);
  // A screen of pixels and its copies (about 300 KiB each, made and freed as
  // a room draws) come straight from the system and go back to it when freed.
  // Without a fixed threshold the allocator raises it past their size after
  // the first is freed, and then keeps every room's freed copies for good.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // A standard error that has gone away (a closed pipe) must not end the
  // server and its rooms.
  std::signal(SIGPIPE, SIG_IGN);
  Server server(std::move(config));
  if (auto started = server.Start(); !started) return Refuse(started.Why());
  ReportLine("serving on " + options.listen.substr(0, colon) + " port " +
             std::to_string(server.Port()) + " (" + std::to_string(server.RoomCount()) +
             " rooms restored)");
  server.Run(true);
  return 0;
}

}  // namespace kegel
