/*
 * Holds the control protocol to its limits on memory: how many tones it keeps for a controller
 * that does not ask for them, and how long a line it takes. Each test runs a script and judges
 * mainly by the number of answer lines, so the sums below count every "ok" as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/control_protocol.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::RunScript;

HeadlessOptions Bare() {
  HeadlessOptions options;
  options.bare = true;
  return options;
}

// A note macro of `notes` of the shortest notes.
std::string ManyNotes(std::size_t notes) {
  return "play T255L64" + std::string(notes, 'C') + "\n";
}

TEST(ProtocolLimits, AControllerThatNeverReadsTonesCostsABoundedLog) {
  // More notes than the log keeps, in lines of 60000 notes: `tones` then
  // answers the latest entries only, and one sentence says so.
  constexpr std::size_t kPerLine = 60000;
  // The division rounds down, so two lines more always give over 60000 notes too many.
  const std::size_t lines = ControlProtocol::kMostTones / kPerLine + 2;
  std::string script;
  for (std::size_t i = 0; i < lines; ++i) script += ManyNotes(kPerLine);
  script += "tones\n";
  const auto result = RunScript(script, Bare());
  // One "ok" for each play line, the entries kept, and the "ok" that ends `tones`.
  ASSERT_EQ(result.lines.size(), lines + ControlProtocol::kMostTones + 1);
  EXPECT_EQ(result.lines.back(), "ok");
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
}

TEST(ProtocolLimits, AControllerThatReadsTonesGetsEveryEntry) {
  std::string script;
  for (int i = 0; i < 3; ++i) script += ManyNotes(50000) + "tones\n";
  const auto result = RunScript(script, Bare());
  // Each round answers only its own 50000 entries: reading the log empties it.
  ASSERT_EQ(result.lines.size(), 3 * (1 + 50000 + 1u));
  EXPECT_EQ(result.errors, "");
}

TEST(ProtocolLimits, AnOverlongLineIsAnsweredWithAnErrorAndPassedOver) {
  const std::string longLine = "type " + std::string(ControlProtocol::kLongestLine, 'a') + "\n";
  const auto result =
      RunScript(longLine + "time\n" + longLine.substr(0, 100) + "\nval 1e999\n", Bare());
  // The refused line gives one line, `time` two, the short `type` one and `val` two.
  ASSERT_EQ(result.lines.size(), 6u);
  EXPECT_EQ(result.lines[0].rfind("error ", 0), 0u) << result.lines[0];
  EXPECT_EQ(result.lines[1], "0.000");
  EXPECT_EQ(result.lines[3], "ok") << "a line below the limit is taken";
  EXPECT_EQ(result.lines[4], "inf");
}

}  // namespace
}  // namespace kegel
