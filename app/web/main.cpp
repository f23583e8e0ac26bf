// The program's entry in the page: the page calls kegel_start once the player
// has pressed a key or clicked, and again to play anew after the program has
// ended; `soundOutput` tells whether the audio output runs, `computers` how
// many of the last seats the computer plays (0 to 4) and `levels` at which
// level ("good", "easy", or one per computer seat: "good,easy").  The web host
// gets the game to run, as the native entry hands it to the window or the
// headless host.
#include <emscripten/emscripten.h>

#include "computer/computer_player.h"
#include "computer/level.h"
#include "frame/program.h"
#include "hosts/page/page_app.h"

namespace {

// What the program ends with when it is asked for what it cannot do, as the
// command line's wrong option.
constexpr int kUsageError = 2;
constexpr int kMostSeats = 4;

// The computer players of the program that runs, if any.
const kegel::ComputerPlayer* playing = nullptr;

}  // namespace

// Whether the computer plays seat `seat` of the game that runs (1) or not (0).
extern "C" EMSCRIPTEN_KEEPALIVE int kegel_computer_plays(int seat) {
  return playing != nullptr && playing->Plays(seat) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int kegel_start(int soundOutput, int computers,
                                                const char* levels) {
  if (computers <= 0) return kegel::RunInPage(kegel::RunProgram, soundOutput != 0);
  const auto chosen = kegel::LevelsNamed(levels);
  if (computers > kMostSeats || !chosen ||
      (chosen->size() != 1 && chosen->size() != static_cast<std::size_t>(computers))) {
    return kUsageError;
  }
  kegel::ComputerPlayer computer(kegel::ComputerSeats{computers, *chosen});
  const kegel::Program program = [&computer](kegel::Machine& machine) {
    return kegel::RunWatchedProgram(
        machine, [&computer](const kegel::ProgramContext* context) { computer.Watch(context); });
  };
  playing = &computer;
  const int status = kegel::RunInPage(program, soundOutput != 0, &computer);
  playing = nullptr;
  return status;
}
