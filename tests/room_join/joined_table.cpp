// A room of a game server in this process, played to its end by the window
// (seat 1, on the X display of the test's own), the terminal with the screen
// reader's lines (seat 2, in a tmux server of the test's own) and a test
// page (seat 3), each answering its own seat's questions, the table's
// questions answered at the first seat: the window, joined with --join, as
// the keys of a person at it would.  A key at another seat's turn is refused
// and the front end says whose turn it is, by the name the page typed.  At
// the end both stay and say so, and leave at Esc.  Exit status 0 when all of
// it holds; each failure is said in a line.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/room_join/shell_commands.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

using namespace kegel::testing;
using std::chrono::seconds;

std::filesystem::path work;
std::string tmux;  // the tmux command with the test's own socket

// The window's key for a key's protocol name, as xdotool names it.
std::string WindowKey(const std::string& name) {
  if (name == "space") return "space";
  if (name == "enter") return "Return";
  if (name == "esc") return "Escape";
  return name;
}

std::string TerminalKey(const std::string& name) {
  if (name == "space") return "Space";
  if (name == "enter") return "Enter";
  if (name == "esc") return "Escape";
  return name;
}

struct FrontEnds {
  FrontEnds() = default;
  FrontEnds(const FrontEnds&) = delete;
  FrontEnds& operator=(const FrontEnds&) = delete;
  // A window that has not ended by itself is stopped.
  ~FrontEnds() {
    if (windowProcess <= 0) return;
    kill(windowProcess, SIGKILL);
    waitpid(windowProcess, nullptr, 0);
  }

  std::string window;  // the window's X id
  pid_t windowProcess = -1;

  void Key(int seat, const std::string& name) {
    if (seat == 1) {
      Run("xdotool windowfocus " + window + " 2>/dev/null; xdotool key " + WindowKey(name));
    } else if (seat == 2) {
      Run(tmux + " send-keys -t reader " + TerminalKey(name));
    }
  }
};

std::string ReaderLines() {
  return Output(tmux + " capture-pane -p -J -S - -t reader");
}

std::string WindowTitle(const FrontEnds& ends) {
  return Output("xdotool getwindowname " + ends.window);
}

bool Fail(const std::string& why) {
  std::cout << "joined table: " << why << "\n";
  return false;
}

// Waits until `done` holds, a while at most, running the pages meanwhile.
bool Within(boost::asio::io_context& io, const std::function<bool()>& done, seconds limit) {
  return RunUntil(io, done, limit);
}

bool Play(const std::filesystem::path& program) {
  TestServer server({"speed=20", "clock=45296", "message-rate=2000"});
  const std::string code = server.NewRoom();
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/?room=" + code;
  boost::asio::io_context io;
  RoomClient watcher(io);
  if (!watcher.Enter("127.0.0.1", server.Port(), "room=" + code + "&watch=1")) {
    return Fail("no spectator: " + watcher.problem);
  }
  FrontEnds ends;
  // The window takes the first seat.
  const std::string windowState = "XDG_STATE_HOME=" + (work / "window").string();
  const std::vector<std::string> words = {
      "env", windowState, "SDL_AUDIODRIVER=dummy", program, "--windowed", "--join", url};
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  if (posix_spawnp(&ends.windowProcess, "env", nullptr, nullptr, argv.data(), environ) != 0) {
    return Fail("the window did not start");
  }
  if (!Within(
          io, [&] { return SeatWord(watcher.seats, 1) == "person"; }, seconds(30))) {
    return Fail("the window took no seat");
  }
  ends.window =
      Output("timeout 20 xdotool search --sync --onlyvisible --name '^Kegelrace' | head -n 1");
  while (!ends.window.empty() && ends.window.back() == '\n') ends.window.pop_back();
  if (ends.window.empty()) return Fail("no window shows");
  if (!Within(
          io,
          [&] {
            return WindowTitle(ends).find("kamer " + code + ", speler 1") != std::string::npos;
          },
          seconds(20))) {
    return Fail("the window's title is " + WindowTitle(ends));
  }
  // The terminal the second, with the screen reader's lines.
  if (!Run(tmux + " new-session -d -s reader -x 100 -y 50 'env XDG_STATE_HOME=" +
           (work / "terminal").string() + " SDL_AUDIODRIVER=dummy " + program.string() +
           " --terminal --screen-reader --join \"" + url + "\"; sleep 600'")) {
    return Fail("tmux did not start");
  }
  if (!Within(
          io, [&] { return SeatWord(watcher.seats, 2) == "person"; }, seconds(30))) {
    return Fail("the terminal took no seat");
  }
  RoomClient page(io);
  if (!page.Enter("127.0.0.1", server.Port(), "room=" + code) || page.seat != 3) {
    return Fail("the test page took no third seat");
  }
  std::uint64_t answered = 0;
  int tries = 0;
  bool refusedWindow = false;
  bool refusedTerminal = false;
  const bool ended = Within(
      io,
      [&] {
        if (std::find(watcher.said.begin(), watcher.said.end(), "1 ended") != watcher.said.end()) {
          return true;
        }
        if (watcher.questions == answered) return false;
        answered = watcher.questions;
        const AskedLine asked = ParseAsked(watcher.question);
        if (asked.kind == "none") return false;
        const int seat = asked.seat == 0 ? TableSeat(watcher.seats) : asked.seat;
        if (asked.kind == "pawn" || asked.kind == "six") ++tries;
        // At the test page's first throw the window's and the terminal's
        // keys are refused: it is not their turn.
        if (asked.kind == "throw" && seat == 3 && !refusedTerminal) {
          ends.Key(2, "space");
          ends.Key(1, "space");
          refusedTerminal = Within(
              io,
              [&] {
                return ReaderLines().find("niet jouw beurt: p3 is aan de beurt") !=
                       std::string::npos;
              },
              seconds(20));
          refusedWindow =
              WindowTitle(ends).find("niet jouw beurt: p3 is aan de beurt") != std::string::npos;
        }
        for (const std::string& key : AnswerOf(asked, 3, tries)) {
          if (seat == 3) {
            page.Key(key);
          } else {
            ends.Key(seat, key);
          }
        }
        return false;
      },
      seconds(600));
  bool good = true;
  if (!refusedTerminal) good = Fail("the terminal did not say whose turn it was");
  if (!refusedWindow) good = Fail("the window did not say whose turn it was");
  if (!ended) return Fail("the room's game did not end; last asked " + watcher.question);
  if (page.seat != 3) good = Fail("the test page lost its seat");
  // Both front ends stay at the end, say so and what their keys do now, and
  // end at Esc.
  const std::string end = "Het spel is afgelopen. N: nog een keer, Esc: stoppen.";
  int status = -1;
  bool windowEnded = false;
  const bool endSaid = Within(
      io,
      [&] {
        windowEnded = waitpid(ends.windowProcess, &status, WNOHANG) != 0;
        return windowEnded || WindowTitle(ends).find(end) != std::string::npos;
      },
      seconds(20));
  if (windowEnded) {
    ends.windowProcess = -1;
    return Fail("the window ended with the room's game");
  }
  if (!endSaid) good = Fail("the window's title does not say the end: " + WindowTitle(ends));
  ends.Key(1, "esc");
  for (int wait = 0; wait < 200 && waitpid(ends.windowProcess, &status, WNOHANG) == 0; ++wait) {
    usleep(100000);
  }
  if (WIFEXITED(status)) ends.windowProcess = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) good = Fail("the window did not end well");
  if (!Within(
          io, [&] { return ReaderLines().find(end) != std::string::npos; }, seconds(20))) {
    good = Fail("the terminal did not say that the game is over");
  }
  ends.Key(2, "esc");
  if (!Within(
          io, [&] { return SeatWord(watcher.seats, 2) == "away"; }, seconds(20))) {
    good = Fail("the terminal did not leave the room at Esc");
  }
  const std::string lines = ReaderLines();
  if (lines.find("gewonnen") == std::string::npos) {
    good = Fail("the terminal said no winner:\n" + lines);
  }
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: joined_table PROGRAM\n";
    return 2;
  }
  work = MakeTemporaryDirectory();
  tmux = "tmux -S " + (work / "tmux.socket").string();
  const bool good = Play(argv[1]);
  Run(tmux + " kill-server 2>/dev/null");
  std::filesystem::remove_all(work);
  return good ? 0 : 1;
}
