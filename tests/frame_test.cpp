/*
 * Plays the whole program through a headless session: a script of commands goes in, and the answer
 * lines are checked by position. A key command answers with one line and so does run, while mode,
 * cursor and time take two and screen takes 26, 25 rows and one more. The indices in the tests
 * follow from adding these up, so a command added to a script shifts those after it. RunProgram is
 * the program under test, and its failures show on the screen, in the ended line and in the error
 * text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "frame/program.h"
#include "tests/support/command_feed.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::RunScript;

const std::vector<std::string> kExitPage = {
    "Kegelrace",
    "Versie 1.0",
    "",
    "Nog meer shareware-spelletjes van Dwarrelkotter zijn te verkrijgen bij:",
    "",
    "Dwarrelkotter",
    "",
    "www.dwarrelkotter.nl",
    "",
    "Verkrijgbaar zijn:",
    "",
    "Knikkerkoorts",
    "Molenmallemoer",
    "Slootspringer 2",
    "Klompenkraker",
    "Tulpentrammelant",
    "Dijkgravendans",
    "Hagelslaghapper",
};

// Screen rows come padded with blanks to the full width; only those at the end are cut, so an
// indent still counts.
std::string Trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Expects the 25 rows to start at index at, and rows beyond the page's text to be blank. The index
// is not checked here, so callers first ASSERT the number of lines.
void ExpectExitPageLines(const std::vector<std::string>& lines, std::size_t at) {
  for (std::size_t row = 0; row < 25; ++row) {
    const std::string expected = row < kExitPage.size() ? kExitPage[row] : "";
    EXPECT_EQ(Trimmed(lines[at + row]), expected) << "row " << row + 1;
  }
}

// One key ends the opening and one the title; stops at the first question,
// checks what the exit page shows, then ends it with a key.
void ExpectExitPage(HeadlessOptions options, const std::string& mode) {
  const auto result =
      RunScript("key x y\nrun\nkey f10 j\nrun\nmode\nscreen\nkey x\nrun\nrun\n", options);
  ASSERT_EQ(result.lines.size(), 4u + 2 + 26 + 1 + 1 + 1);
  EXPECT_EQ(result.lines[3].rfind("waiting ", 0), 0u) << result.lines[3];
  EXPECT_EQ(result.lines[4], mode + " 0");
  ExpectExitPageLines(result.lines, 6);
  EXPECT_EQ(result.lines[32], "ok");
  EXPECT_EQ(result.lines[33].rfind("ended ", 0), 0u) << result.lines[33];
  // The ended line closes with 0 here and with 1 in the tests where a failure stops the program.
  EXPECT_EQ(result.lines[33].substr(result.lines[33].size() - 2), " 0");
  // Running a program that has ended only repeats the same line.
  EXPECT_EQ(result.lines[34], result.lines[33]);
}

TEST(Frame, RunsToTheExitPageAndEndsOnAnyKey) {
  ExpectExitPage({}, "12");
}

TEST(Frame, WithoutTheColourScreenTheExitPageUsesTheTwoColourScreen) {
  HeadlessOptions hercules;
  hercules.adapter = Adapter::kHercules;
  ExpectExitPage(hercules, "2");
}

TEST(Frame, OnTheNarrowTwoColourScreenTheOpeningFailsAndTheProgramEndsAtOnce) {
  HeadlessOptions cga;
  cga.adapter = Adapter::kCga;
  const auto result = RunScript("run\n", cga);
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_EQ(result.lines[0].rfind("ended ", 0), 0u) << result.lines[0];
  EXPECT_EQ(result.lines[0].substr(result.lines[0].size() - 2), " 1");
  EXPECT_NE(result.errors.find("(error 5)"), std::string::npos) << result.errors;
}

TEST(Frame, NothingRunsBeforeTheFirstRunAndQuitEndsTheSession) {
  // The run after quit gets no answer, so five lines remain: one for the key and two each for time
  // and mode. Time and mode are still zero because the program has not started.
  const auto result = RunScript("key a\ntime\nmode\nquit\nrun\n");
  ASSERT_EQ(result.lines.size(), 5u);
  EXPECT_EQ(result.lines[0], "ok");
  EXPECT_EQ(result.lines[1], "0.000");
  EXPECT_EQ(result.lines[3], "0 0");
}

TEST(Frame, KeysQueuedBeforeTheStartAreTakenByTheFirstWaits) {
  // The five keys serve the opening, the title, the first question, its confirmation and the exit
  // page in turn, so a single run reaches the end.
  const auto result = RunScript("key x y f10 j a\nrun\n");
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[1].rfind("ended ", 0), 0u);
}

TEST(Frame, AMissingColourFileShows53AndEndsAfterAKey) {
  // The last argument lists the files put in the game directory, so here KLEUR is missing.
  const auto result = RunScript("key x y\nrun\nscreen\ncursor\nkey x\nrun\n", {}, {"MUZIEK"});
  ASSERT_EQ(result.lines.size(), 2u + 26 + 2 + 1 + 1);
  EXPECT_EQ(result.lines[1].rfind("waiting ", 0), 0u);
  EXPECT_EQ(result.lines[2], " 53" + std::string(77, ' '));
  EXPECT_EQ(Trimmed(result.lines[3]), "");
  // After the code on row 1 the cursor waits at the start of row 2.
  EXPECT_EQ(result.lines[28], "2 1");
  EXPECT_EQ(result.lines[31].rfind("ended ", 0), 0u);
  EXPECT_EQ(result.lines[31].substr(result.lines[31].size() - 2), " 1");
  EXPECT_NE(result.errors.find("KLEUR"), std::string::npos) << result.errors;
}

TEST(Frame, F10AtTheFailureKeyWaitAsksToStopAndJShowsTheExitPage) {
  const auto result =
      RunScript("key x y\nrun\nkey f10\nrun\nscreen\nkey j\nrun\nscreen\n", {}, {"MUZIEK"});
  ASSERT_EQ(result.lines.size(), 2u + 2 + 26 + 2 + 26);
  EXPECT_EQ(Trimmed(result.lines[4 + 22]), "Stoppen Ja / Nee ?");
  EXPECT_EQ(result.lines[31].rfind("waiting ", 0), 0u);
  ExpectExitPageLines(result.lines, 32);
}

TEST(Frame, ASaveThatCannotBeWrittenShowsItsCodeAndTheNextKeyEndsTheProgram) {
  // The game directory disappears while the players sit at the throw prompt,
  // so the colour file cannot be written when they save.
  const std::filesystem::path directory = testing::MakeTemporaryDirectory();
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    std::filesystem::copy_file(testing::ShippedData() / name, directory / name);
  }
  HeadlessOptions options;
  options.gameDirectory = directory;
  int batch = 0;
  // The commands come in two batches so that the directory is removed between them. By then the
  // first run has read the files and stopped at the prompt; with one fixed script there would be
  // no moment to step in.
  testing::CommandFeed feed([&]() -> std::string {
    switch (batch++) {
      case 0:
        return "key x y 2 enter enter\nrun\n";
      case 1:
        std::filesystem::remove_all(directory);
        return "key k s\nrun\nscreen\nkey x\nrun\n";
      default:
        return "";
    }
  });
  std::istream in(&feed);
  std::ostringstream out;
  std::ostringstream err;
  HeadlessSession session(options, RunProgram, in, out, err);
  // The session itself returns 0 even though the program ends with 1; the program's own result is
  // in the ended line.
  EXPECT_EQ(session.Run(), 0);

  std::vector<std::string> lines;
  std::istringstream answers(out.str());
  for (std::string line; std::getline(answers, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u + 2 + 26 + 1 + 1) << out.str();
  EXPECT_EQ(lines[3].rfind("waiting ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].substr(0, 4), " 75 ") << "the code where the prompt left the cursor";
  EXPECT_EQ(lines[31].rfind("ended ", 0), 0u) << lines[31];
  EXPECT_EQ(lines[31].substr(lines[31].size() - 2), " 1");
  const std::string errors = err.str();
  // One newline means that the failure is reported once, on a single line.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("KLEUR"), std::string::npos) << errors;
}

TEST(Frame, ProtocolErrorsChangeNothing) {
  // Five commands are wrong in different ways: an unknown word, an unknown key name, a length that
  // is no number, an unknown command with an argument, and a character that cannot be typed. The
  // run of 0 then shows that no time has passed.
  const auto result =
      RunScript("bogus\nkey a nosuchkey\nrun x\nscreenmode 12\ntype \xE2\x98\x83\nrun 0\nquit\n");
  ASSERT_EQ(result.lines.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(result.lines[i].rfind("error ", 0), 0u) << i;
  EXPECT_EQ(result.lines[5], "running 0.000");
}

}  // namespace
}  // namespace kegel
