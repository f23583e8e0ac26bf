/*
 * Tests the fence check from both sides: the real source tree must show no crossing, and lines
 * known to cross must be reported. CheckFence takes a root folder and reports crossings with file,
 * line, rule and text, plus a count of files checked per folder. The planting tests go through
 * RulesCrossedByPlanting, which builds a new scratch root holding one copied file, adds one line
 * and hands back the rule names found. The source tree itself is only read, so a planted line
 * never reaches it.
 */
#include "tests/support/fence.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/support/test_support.h"

namespace kegel {
namespace {

namespace fs = std::filesystem;

// One crossing to a line, as file:line: rule: text, so that a failed expectation shows where to
// look. No crossings give an empty string.
std::string Listed(const std::vector<testing::FenceCrossing>& crossings) {
  std::string text;
  for (const auto& c : crossings) {
    text += c.file + ":" + std::to_string(c.line) + ": " + c.rule + ": " + c.text + "\n";
  }
  return text;
}

TEST(Fence, TheSourceTreeKeepsItsFences) {
  const testing::FenceReport report = testing::CheckFence(KEGEL_SOURCE_DIR);
  // An empty list alone proves little, since a folder that was never scanned has no crossings
  // either; the loop below therefore asks for at least one checked file in each folder.
  EXPECT_TRUE(report.crossings.empty()) << Listed(report.crossings);
  // A folder that moved away would escape its fence without a word.
  for (const char* folder : {"frame/", "game/", "play/", "presentation/", "settings/", "computer/",
                             "pc/", "os/", "hostkit/", "hosts/headless/", "hosts/window/",
                             "hosts/page/", "hosts/terminal/", "hosts/audio/"}) {
    const auto checked = report.filesChecked.find(folder);
    // This has to be an ASSERT: the next line dereferences the iterator, which must not be end().
    // The first folder not found ends the test, so later ones go unreported in that run.
    ASSERT_NE(checked, report.filesChecked.end()) << folder;
    EXPECT_GT(checked->second, 0) << folder;
  }
}

// Plants `line` at the end of a scratch copy of `file` and returns the rules
// of what the fence finds there, checking that it finds it on that line.
std::vector<std::string> RulesCrossedByPlanting(const std::string& file, const std::string& line) {
  const fs::path scratch = testing::MakeTemporaryDirectory();
  const fs::path copy = scratch / file;
  // copy_file does not create folders, so the path down to the file, such as play/ for
  // play/win.cpp, has to exist first. Keeping that path matters because the rules depend on the
  // folder.
  fs::create_directories(copy.parent_path());
  fs::copy_file(fs::path(KEGEL_SOURCE_DIR) / file, copy);
  int lines = 0;
  {
    std::ifstream in(copy);
    for (std::string text; std::getline(in, text);) ++lines;
  }
  // The stream is a temporary, closed at the end of this statement, so the line is on disk before
  // the check reads it.
  std::ofstream(copy, std::ios::app) << line << "\n";
  const testing::FenceReport report = testing::CheckFence(scratch);
  fs::remove_all(scratch);
  std::vector<std::string> rules;
  // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function that returns
  // void. The name must come back relative to the scratch root, spelled just as the caller gave
  // it.
  for (const auto& crossing : report.crossings) {
    EXPECT_EQ(crossing.file, file);
    EXPECT_EQ(crossing.line, lines + 1) << Listed(report.crossings);
    rules.push_back(crossing.rule);
  }
  // In the order reported, with repeats kept, and empty when nothing was crossed. Callers compare
  // the whole vector, so an additional rule or another order fails as well.
  return rules;
}

// A sleep, a clock read and a file write planted in any folder of the game.
TEST(Fence, EveryGameFolderCatchesAPlantedSleepClockReadAndFileWrite) {
  const struct {
    const char* line;
    const char* rule;
  } plants[] = {
      {"  std::this_thread::sleep_for(kPause);", "threads or sleeping"},
      {"  const std::time_t now = std::time(nullptr);", "the wall clock"},
      {"  std::ofstream(\"KLEUR\") << colours;", "files of its own"},
  };
  // One file from each of five folders, with three plants each, makes fifteen separate scratch
  // copies.
  for (const char* file : {"frame/program.cpp", "game/board.cpp", "play/win.cpp",
                           "presentation/opening.cpp", "settings/colour_settings.cpp"}) {
    for (const auto& plant : plants) {
      SCOPED_TRACE(std::string(file) + ": " + plant.line);
      EXPECT_EQ(RulesCrossedByPlanting(file, plant.line), std::vector<std::string>{plant.rule});
    }
  }
}

// Every line is planted at the end of a scratch copy of a real file, alone,
// and must be caught there as crossing exactly the rules named (none: it
// stays inside the fence).
TEST(Fence, EachPlantedLineIsCaughtInAScratchCopy) {
  struct Case {
    const char* file;
    const char* line;
    std::vector<std::string> rules;
  };
  // These must match the rule names in the report letter for letter. Names used in a few cases
  // only are written out in the table.
  const std::string host = "a host or the window library";
  const std::string sleep = "threads or sleeping";
  const std::string clock = "the wall clock";
  const std::string files = "files of its own";
  // The same text can have different outcomes by folder: <fstream> crosses in play/win.cpp but not
  // in pc/files.cpp, and SDL_Delay comes under a differently named rule in game/ than in
  // hosts/terminal/. One line can also cross two rules: sleep_for(kPause) gives only the sleeping
  // rule, while sleep_for(std::chrono::seconds(1)) gives that and then the clock rule, in this
  // order.
  const Case cases[] = {
      {"play/win.cpp", "#include <thread>", {sleep}},
      {"play/win.cpp", "  std::this_thread::sleep_for(kPause);", {sleep}},
      {"play/win.cpp", "  std::this_thread::sleep_for(std::chrono::seconds(1));", {sleep, clock}},
      {"play/win.cpp", "  std::ofstream log(\"win.log\");", {files}},
      {"play/win.cpp", "#include <fstream>", {files}},
      {"play/win.cpp", "#include <cstdio>", {files}},
      {"play/win.cpp", "  std::FILE* file = std::fopen(\"KLEUR\", \"r\");", {files}},
      {"play/win.cpp", "  if (::open(\"KLEUR\", 0) < 0) return;", {files}},
      {"game/board.cpp", "#include <SDL.h>", {host}},
      {"game/board.cpp", "#include <SDL2/SDL.h>", {host}},
      {"game/board.cpp", "  SDL_Delay(10);", {host}},
      {"game/board.cpp", "#include \"play/wait_key.h\"", {"a layer above game/"}},
      {"frame/program.cpp", "#include \"hosts/page/page.h\"", {host}},
      {"frame/program.cpp", "#include \"app/options.h\"", {host}},
      {"frame/program.cpp", "  const std::time_t now = std::time(nullptr);", {clock}},
      {"presentation/opening.cpp", "#include <chrono>", {clock}},
      {"presentation/opening.cpp", "  const auto now = std::chrono::steady_clock::now();", {clock}},
      {"presentation/opening.cpp", "  usleep(1000);", {sleep}},
      {"presentation/opening.cpp",
       "#include \"settings/colour_settings.h\"",
       {"a layer above presentation/ or beside it"}},
      {"settings/colour_settings.cpp", "#include \"hosts/headless/session.h\"", {host}},
      {"settings/colour_settings.cpp",
       "#include \"presentation/title.h\"",
       {"a layer above settings/ or beside it"}},
      {"settings/colour_settings.cpp", "#include <unistd.h>", {files}},
      {"play/turn_loop.cpp", "#include \"frame/program.h\"", {"a layer above play/"}},
      {"pc/machine.cpp", "#include \"game/board.h\"", {"the game or the program's entry"}},
      {"pc/machine.cpp", "#include <SDL.h>", {host}},
      {"pc/machine.cpp", "  std::this_thread::sleep_for(kPause);", {sleep}},
      {"hosts/headless/session.cpp",
       "#include \"frame/program.h\"",
       {"the game or the program's entry"}},
      {"hosts/headless/session.cpp",
       "#include \"hosts/window/window_program.h\"",
       {"another host or the window library"}},
      {"hosts/window/window_program.cpp",
       "#include \"game/program_context.h\"",
       {"the game or the program's entry"}},
      {"hosts/window/window_program.cpp",
       "#include \"hosts/headless/session.h\"",
       {"another host"}},
      {"hosts/terminal/program_runner.cpp",
       "#include \"hosts/window/window_program.h\"",
       {"another host or the window library"}},
      {"hosts/terminal/program_runner.cpp",
       "  SDL_Delay(10);",
       {"another host or the window library"}},
      {"hosts/audio/window_sound.cpp", "#include \"hosts/terminal/terminal_host.h\"", {"a host"}},
      {"hostkit/run/paced_host.cpp", "#include <SDL.h>", {host}},
      {"play/turn_loop.cpp", "#include \"computer/strategy.h\"", {"a computer player"}},
      {"hostkit/run/paced_host.cpp",
       "#include \"computer/computer_player.h\"",
       {"a computer player"}},
      {"computer/strategy.cpp", "#include \"play/move.h\"", {"a layer above computer/"}},
      {"computer/strategy.cpp", "#include \"game/pawns.h\"", {}},
      // Words in comments and literals, the file service and the platform's
      // own file access stay inside.
      {"play/win.cpp", "  // Never sleep_for here, nor open an std::ofstream.", {}},
      {"play/win.cpp", "  machine.PrintLine(\"sleep_for(1) in std::ofstream\");", {}},
      {"play/win.cpp", "  /* SDL_Delay(10); */ machine.OpenForReading(\"KLEUR\");", {}},
      {"pc/files.cpp", "#include <fstream>", {}},
  };
  for (const Case& c : cases) {
    // Failures inside the helper carry this trace too, which ties a wrong line number to its case.
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    EXPECT_EQ(RulesCrossedByPlanting(c.file, c.line), c.rules);
  }
}

}  // namespace
}  // namespace kegel
