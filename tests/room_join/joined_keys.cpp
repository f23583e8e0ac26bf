// The keys of the joined window and terminal in a room of a game server in
// this process, whose first seat a test page holds: a key at its turn is
// refused and the terminal's screen says so on its bottom row, below the
// room's 25 rows; Alt+4 is refused to who does not answer the table's
// questions, and gives seat 4 to the computer once the window answers them
// (the page gone);
// the window's Ctrl+F5 saves the room's screen and its Ctrl+F1 shows the
// help over it until a key.  And an address the server refuses ends the
// terminal with its sentence and status 1.  Exit status 0 when all of it
// holds; each failure is said in a line.
//
// usage: joined_keys KEGELRACE COMPARE_SCREENS (on an X display of its own)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "hostkit/display/renderer.h"
#include "hostkit/image/png_writer.h"
#include "tests/room_join/shell_commands.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace kegel::testing;
using std::chrono::seconds;

std::filesystem::path work;
std::string program;
std::string compare;
std::string tmux;  // the tmux command with the test's own socket

bool Fail(const std::string& why) {
  std::cout << "joined keys: " << why << "\n";
  return false;
}

// The terminal's rows as tmux shows them.
std::string PaneLine(int row) {
  std::string line = Output(tmux + " capture-pane -p -t screen -S " + std::to_string(row) + " -E " +
                            std::to_string(row));
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  const auto start = line.find_first_not_of(' ');
  return start == std::string::npos ? "" : line.substr(start);
}

struct Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (process <= 0) return;
    kill(process, SIGTERM);
    waitpid(process, nullptr, 0);
  }
  void Keys(const std::string& keys) const {
    Run("xdotool windowfocus " + id + " 2>/dev/null; xdotool key --delay 50 " + keys);
  }
  std::string Title() const { return Output("xdotool getwindowname " + id); }
  // Whether the window shows the picture at `png` (as a screenshot has it).
  bool Shows(const std::string& png) const {
    const std::string shot = (work / "window.png").string();
    return Run("import -window " + id + " " + shot + " 2>/dev/null") &&
           Run(compare + " " + shot + " " + png + " >/dev/null 2>&1");
  }

  pid_t process = -1;
  std::string id;
};

bool Play() {
  TestServer server({"speed=20", "clock=45296", "message-rate=2000"});
  const std::string code = server.NewRoom();
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/?room=" + code;
  boost::asio::io_context io;
  const auto within = [&io](const std::function<bool()>& done, int limit) {
    return RunUntil(io, done, seconds(limit));
  };
  RoomClient watcher(io);
  if (!watcher.Enter("127.0.0.1", server.Port(), "room=" + code + "&watch=1")) {
    return Fail("no spectator: " + watcher.problem);
  }
  // The room's latest screens, for a screenshot taken while it changes.
  std::deque<kegel::VideoFrame> screens;
  std::uint64_t screensSeen = 0;
  watcher.onMessage = [&] {
    if (watcher.screenMessages == screensSeen) return;
    screensSeen = watcher.screenMessages;
    screens.push_back(watcher.frame);
    if (screens.size() > 100) screens.pop_front();
  };
  auto page = std::make_unique<RoomClient>(io);
  if (!page->Enter("127.0.0.1", server.Port(), "room=" + code) || page->seat != 1) {
    return Fail("the test page took no first seat");
  }
  // The window the second seat, the terminal's screen the third.
  Window window;
  const std::string pictures = (work / "pictures").string();
  window.process = fork();
  if (window.process == 0) {
    setenv("XDG_STATE_HOME", (work / "window").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(program.c_str(), program.c_str(), "--windowed", "--join", url.c_str(), nullptr);
    _exit(127);
  }
  if (!within([&] { return SeatWord(watcher.seats, 2) == "person"; }, 30)) {
    return Fail("the window took no seat");
  }
  window.id =
      Output("timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace' | head -1");
  while (!window.id.empty() && window.id.back() == '\n') window.id.pop_back();
  if (window.id.empty()) return Fail("no window shows");
  if (!Run(tmux + " new-session -d -s screen -x 80 -y 26 'env XDG_STATE_HOME=" +
           (work / "terminal").string() + " SDL_AUDIODRIVER=dummy TERM=xterm-256color " + program +
           " --terminal --join \"" + url + "\"; sleep 600'")) {
    return Fail("tmux did not start");
  }
  if (!within([&] { return SeatWord(watcher.seats, 3) == "person"; }, 30)) {
    return Fail("the terminal took no seat");
  }
  if (!within([&] { return ParseAsked(watcher.question).kind != "none"; }, 60)) {
    return Fail("the room asks nothing");
  }
  bool good = true;
  const auto bottomSays = [&](const std::string& text) {
    return within([&] { return PaneLine(25) == text; }, 20);
  };
  // The window's title notice is `text` (or begins with it).
  const auto titleSays = [&](const std::string& text, bool begins = false) {
    return within(
        [&] {
          const std::string title = window.Title();
          return begins ? title.rfind("Kegelrace: " + text, 0) == 0
                        : title == "Kegelrace: " + text + "\n";
        },
        20);
  };
  // The first seat's question: the terminal's key is refused.
  Run(tmux + " send-keys -t screen Space");
  if (!bottomSays("niet jouw beurt: speler 1 is aan de beurt")) {
    good = Fail("the terminal's bottom row says '" + PaneLine(25) + "', not whose turn it is");
  }
  if (PaneLine(0).empty() && PaneLine(12).empty() && PaneLine(24).empty()) {
    good = Fail("the terminal shows no room's screen above its notice");
  }
  // Only the table's person gives seats to the computer.
  Run(tmux + " send-keys -t screen M-4");
  if (!bottomSays("alleen speler 1 geeft plaatsen aan de computer")) {
    good = Fail("the terminal's Alt+4 was not refused: '" + PaneLine(25) + "'");
  }
  window.Keys("alt+4");
  if (!titleSays("alleen speler 1 geeft plaatsen aan de computer")) {
    good = Fail("the window's Alt+4 was not refused: '" + window.Title() + "'");
  }
  // On to the question of the number of players, whose screen stands still
  // (the opening's stars twinkle).
  for (const char* kind : {"opening", "title"}) {
    if (!within([&] { return ParseAsked(watcher.question).kind == kind; }, 60)) {
      return Fail(std::string("the room does not ask its ") + kind + ": " + watcher.question);
    }
    page->Key("space");
  }
  if (!within([&] { return ParseAsked(watcher.question).kind == "count"; }, 60)) {
    return Fail("the room does not ask the number of players: " + watcher.question);
  }
  // The window's screenshot is the room's screen, the help is over it until
  // a key, which goes no further.
  const std::string room = (work / "room.png").string();
  const auto roomShown = [&] {
    kegel::RgbImage image;
    kegel::RenderFrame(watcher.frame, true, image);
    return kegel::WritePng(room, image) && window.Shows(room);
  };
  if (!within(roomShown, 20)) good = Fail("the window does not show the room's screen");
  window.Keys("ctrl+F5");
  if (!titleSays("plaatje van het scherm bewaard: ", true)) {
    good = Fail("Ctrl+F5 said nothing: '" + window.Title() + "'");
  }
  const auto shots = pictures + "/kegelrace";
  if (!std::filesystem::is_directory(shots) || std::filesystem::is_empty(shots)) {
    good = Fail("Ctrl+F5 saved no screenshot");
  } else {
    const std::string shot = std::filesystem::directory_iterator(shots)->path().string();
    const bool roomsScreen = std::any_of(screens.rbegin(), screens.rend(), [&](const auto& frame) {
      kegel::RgbImage image;
      kegel::RenderFrame(frame, true, image);
      return kegel::WritePng(room, image) &&
             Run(compare + " --screenshot " + shot + " " + room + " >/dev/null");
    });
    if (!roomsScreen) good = Fail("the screenshot is none of the room's latest screens");
  }
  window.Keys("ctrl+F1");
  if (!within([&] { return !roomShown(); }, 20)) good = Fail("Ctrl+F1 showed no help");
  window.Keys("space");
  if (!within(roomShown, 20)) good = Fail("a key left the help over the room's screen");
  // The first seat's page goes: the window answers the table now, and gives
  // seat 4 to the computer; everyone's front end says so.
  page->Cut();
  if (!within([&] { return SeatWord(watcher.seats, 1) == "away"; }, 30)) {
    return Fail("the page's seat is not away: " + watcher.seats);
  }
  window.Keys("alt+4");
  if (!within([&] { return SeatWord(watcher.seats, 4) == "computer"; }, 20)) {
    good = Fail("the window's Alt+4 gave no seat to the computer: " + watcher.seats);
  }
  if (!bottomSays("de computer speelt op plaats 4")) {
    good = Fail("the terminal did not say the computer's seat: '" + PaneLine(25) + "'");
  }
  return good;
}

// An address the server refuses: a name it does not serve.
bool Refused() {
  TestServer server({"hosts=kegel.example.org"});
  const std::string out = (work / "refused.out").string();
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  // Its input stays open: the end is the refusal's.
  const int status =
      Status("bash -c \"timeout 60 " + program + " --terminal --screen-reader --join http://" +
             host + "/?room=abc >" + out + " < <(sleep 60)\"");
  bool good = true;
  if (status != 1) good = Fail("a refused address ends with status " + std::to_string(status));
  const std::string said = Output("cat " + out);
  if (said.find("de server neemt het adres " + host + " niet aan (HTTP 421)") ==
      std::string::npos) {
    good = Fail("a refused address is said as: " + said);
  }
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: joined_keys KEGELRACE COMPARE_SCREENS\n";
    return 2;
  }
  program = argv[1];
  compare = argv[2];
  work = MakeTemporaryDirectory();
  tmux = "tmux -S " + (work / "tmux.socket").string();
  bool good = Play();
  good = Refused() && good;
  Run(tmux + " kill-server 2>/dev/null");
  std::filesystem::remove_all(work);
  return good ? 0 : 1;
}
