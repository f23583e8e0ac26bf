#include "frame/program.h"

#include <string>

#include "frame/phases.h"
#include "game/program_context.h"
#include "pc/failure.h"
#include "play/phase_jumps.h"
#include "play/wait_key.h"
#include "presentation/exit_screen.h"

namespace kegel {
namespace {

constexpr int kExitAfterScreen = 0;
constexpr int kExitAfterFailure = 1;

constexpr OpeningSettings kNormalOpening{screen_mode::kSixteenColour, 0, 14, 4, 2, 1};
constexpr OpeningSettings kFallbackOpening{screen_mode::kTwoColour, 40, 7, 7, 7, 7};

std::string Sentence(const Failure& failure) {
  return std::string(failure.what()) + " (error " + std::to_string(failure.Number()) + ")";
}

// The error trap.  Its first failure prints the code and waits for a key (F10
// still asks the quit question there); once it has been entered, any further
// failure ends the program at once with a one-line report.
class ErrorTrap {
 public:
  explicit ErrorTrap(ProgramContext& context) : context_(context) {}

  bool Active() const { return active_; }
  void Enter() { active_ = true; }

  int EndAtOnce(const Failure& failure) {
    Machine& machine = context_.machine;
    machine.Report(Sentence(failure));
    try {
      machine.PrintLine("Fout " + std::to_string(failure.Number()) + ": het programma stopt.");
    } catch (const Failure&) {
      // The report on the screen is a courtesy; standard error has it already.
    }
    return End(kExitAfterFailure);
  }

  int Handle(const Failure& failure) {
    if (active_) return EndAtOnce(failure);
    active_ = true;
    Machine& machine = context_.machine;
    machine.Report(Sentence(failure));
    try {
      machine.PrintNumber(failure.Number());
      machine.EndLine();
      WaitKey(context_, AnyKeyQuestion(QuestionKind::kExit));
    } catch (const Failure& later) {
      return EndAtOnce(later);
    } catch (const QuitToExitScreen&) {
      return ExitScreen();
    }
    return End(kExitAfterFailure);
  }

  int ExitScreen() {
    try {
      ShowExitScreen(context_);
    } catch (const Failure& failure) {
      return Handle(failure);
    }
    return End(kExitAfterScreen);
  }

 private:
  // The end of the program never throws a failure: one that comes while the
  // program ends (a file still open for writing that cannot be written out)
  // is reported, unless the trap has reported one already, and the program
  // ends with the failure's status.
  int End(int status) {
    try {
      context_.machine.EndProgram();
    } catch (const Failure& failure) {
      if (!active_) context_.machine.Report(Sentence(failure));
      return kExitAfterFailure;
    }
    return status;
  }

  ProgramContext& context_;
  bool active_ = false;
};

// Start: the graphics screen for the opening, with the fallback to the
// two-colour screen when the 640 x 480 screen is missing.
void SelectOpeningScreen(ProgramContext& context, ErrorTrap& trap) {
  try {
    context.machine.SelectScreenMode(screen_mode::kSixteenColour);
    context.opening = kNormalOpening;
  } catch (const Failure& failure) {
    if (failure.Number() != kIllegalFunctionCall) throw;
    trap.Enter();
    context.machine.SelectScreenMode(screen_mode::kTwoColour);
    context.opening = kFallbackOpening;
  }
}

// Shows the context to the watch for as long as it lives.
class Watched {
 public:
  Watched(const ContextWatch& watch, const ProgramContext& context) : watch_(watch) {
    if (watch_) watch_(&context);
  }
  ~Watched() {
    if (watch_) watch_(nullptr);
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

 private:
  const ContextWatch& watch_;
};

int RunOnce(Machine& machine, const ContextWatch& watch) {
  machine.StartProgram();
  ProgramContext context(machine);
  const Watched watched(watch, context);
  ErrorTrap trap(context);
  try {
    SelectOpeningScreen(context, trap);
    RunPhases(context);
  } catch (const Failure& failure) {
    return trap.Handle(failure);
  } catch (const QuitToExitScreen&) {
    // Falls through to the exit screen.
  }
  return trap.ExitScreen();
}

}  // namespace

int RunProgram(Machine& machine) {
  return RunWatchedProgram(machine, {});
}

int RunWatchedProgram(Machine& machine, const ContextWatch& watch) {
  for (;;) {
    try {
      return RunOnce(machine, watch);
    } catch (const RestartProgram&) {
      // A replay: everything starts again from the top with a fresh context.
    }
  }
}

}  // namespace kegel
