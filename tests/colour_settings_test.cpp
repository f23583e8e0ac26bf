/*
 * Drives the colour settings with queued keys and checks the palette, border, colour file and
 * screen they leave behind. Each SettingsScene first plays a start of turn and records the rows,
 * so later differences come from the settings alone. All keys are queued beforehand; a wait on an
 * empty queue throws NoKey, which some tests use to look at a prompt while it is open. The
 * settings are opened by ShowColourSettings directly or by a key at the throw prompt in StartTurn.
 */
#include "settings/colour_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "play/turn_loop.h"
#include "tests/support/game_fixture.h"

namespace kegel {
namespace {

const std::string kEsc = "\x1b";

// Row 25 with a prompt from column 2.
std::string PromptRow(const std::string& prompt) {
  // One blank, the prompt and the padding make 80 characters: a prompt of 55 gets 24 blanks. The
  // prompt may have at most 79 characters, as the unsigned count would wrap below zero.
  return " " + prompt + std::string(79 - prompt.size(), ' ');
}

// Two players at the throw prompt of the colour scheme.
struct SettingsScene {
  explicit SettingsScene(Adapter adapter = Adapter::kVga) : game(adapter) {
    game.SetUpPlayers(2);
    // This key answers the throw prompt of the StartTurn that follows, so the queue is empty again
    // when a test begins.
    game.test.Keys({"x"});
    StartTurn(game.context);
    for (int row = 1; row <= 25; ++row) rowsBefore.push_back(game.Row(row));
  }

  std::array<std::uint8_t, 16> Palette() const {
    VideoFrame frame;
    game.test.machine.Screen().Snapshot(frame);
    return frame.palette;
  }
  std::uint8_t BorderShown() const {
    VideoFrame frame;
    game.test.machine.Screen().Snapshot(frame);
    return frame.borderValue;
  }
  std::string ColourFile() const {
    std::ifstream file(game.test.directory / "KLEUR", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) game.test.machine.Keys().Push(key);
  }

  testing::GameFixture game;
  // Rows 1 to 25 at indexes 0 to 24.
  std::vector<std::string> rowsBefore;
};

const std::string kShippedFile = " 62 \r\n 2 \r\n 60 \r\n 4 \r\n 0 \r\n";

// Keys 1 to 5 choose entries 14, 2, 12, 4 and 0, the last together with the border; 4 and 6 then
// step the value down and up. One Esc returns to the choice of colour and a second one leaves,
// whereas S at that choice saves and leaves at once.
TEST(ColourSettings, KeysChangeThePaletteLiveAndSSavesAllFiveValues) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::pair<int, int>> entries;  // palette entries that change, and their values
    int border;                                // the colour value the border shows
    std::string file;
  };
  // Stepping starts from the entry's own number and not from the file: entry 14 goes to 15, though
  // the file says 62. A save writes the file's value for a colour that was not changed, such as 60
  // for the third one in the last case.
  const Case cases[] = {
      {"1 then 6 starts from the entry number",
       {"1", "6", kEsc, kEsc},
       {{14, 15}},
       4,
       kShippedFile},
      {"5 then 6 twice", {"5", "6", "6", kEsc, kEsc}, {{0, 2}}, 2, kShippedFile},
      {"4 at 0 wraps to 63", {"5", "4", kEsc, kEsc}, {{0, 63}}, 63, kShippedFile},
      {"6 at 63 wraps to 0", {"5", "4", "6", kEsc, kEsc}, {{0, 0}}, 0, kShippedFile},
      {"grey arrows and other keys do nothing",
       {"0", "7", "x", "1", Keyboard::Extended(scan::kLeft), Keyboard::Extended(scan::kRight), "S",
        kEsc, kEsc},
       {},
       4,
       kShippedFile},
      {"Esc then S saves",
       {"3", "6", kEsc, "S"},
       {{12, 13}},
       4,
       " 62 \r\n 2 \r\n 13 \r\n 4 \r\n 0 \r\n"},
      {"every colour, saved with s",
       {"1", "4", kEsc, "2", "6", kEsc, "4", "6", "6", kEsc, "5", "4", kEsc, "s"},
       {{14, 13}, {2, 3}, {4, 6}, {0, 63}},
       63,
       " 13 \r\n 3 \r\n 60 \r\n 6 \r\n 63 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsScene scene;
    scene.Keys(c.keys);
    ShowColourSettings(scene.game.context);
    // A key left over would mean that the settings closed earlier than the case expects.
    EXPECT_TRUE(scene.game.test.machine.Keys().Empty());
    std::array<std::uint8_t, 16> expected = kStandardPalette;
    for (const auto& [entry, value] : c.entries) {
      // Entries not named in the case must still have their standard values.
      expected[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(value);
    }
    EXPECT_EQ(scene.Palette(), expected);
    EXPECT_EQ(scene.BorderShown(), c.border);
    EXPECT_EQ(scene.ColourFile(), c.file);
    // Row 25 is blank from column 2 to 79 in the text colours; nothing scrolled.
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(scene.game.Row(row), scene.rowsBefore[row - 1]);
    EXPECT_EQ(scene.game.Row(25), std::string(80, ' '));
    for (int column = 2; column <= 79; ++column) {
      EXPECT_EQ(scene.game.Attribute(25, column), 0x4C) << column;
    }
    EXPECT_EQ(scene.game.Attribute(25, 80), 0x4C);
    EXPECT_EQ(scene.game.test.machine.CursorRow(), 1);
    EXPECT_EQ(scene.game.test.machine.CursorColumn(), 1);
  }
}

TEST(ColourSettings, BothPromptsStandOnRow25WithoutScrolling) {
  SettingsScene scene;
  // With no key queued the first wait throws, and the prompt stays on the screen to be read.
  EXPECT_THROW(ShowColourSettings(scene.game.context), testing::NoKey);
  EXPECT_EQ(scene.game.Row(25),
            PromptRow("Welke kleur (1-5), ESC is terug en S is kleuren opslaan"));
  EXPECT_EQ(scene.game.Row(1), scene.rowsBefore[0]);
  EXPECT_EQ(scene.game.test.machine.CursorRow(), 1);

  SettingsScene adjusting;
  adjusting.Keys({"2"});
  EXPECT_THROW(ShowColourSettings(adjusting.game.context), testing::NoKey);
  EXPECT_EQ(adjusting.game.Row(25),
            PromptRow("Verander de kleuren met pijltjes naar links en naar rechts. ESC is terug."));
  EXPECT_EQ(adjusting.game.Row(1), adjusting.rowsBefore[0]);
  // Scrolling would have moved other text into row 24.
  EXPECT_EQ(adjusting.game.Row(24), adjusting.rowsBefore[23]);
}

TEST(ColourSettings, KAtTheThrowPromptOpensThemAndTheThrowFollowsWithoutAKey) {
  SettingsScene scene;
  scene.Keys({"k", kEsc});
  // Were a further key needed for the throw, this call would throw NoKey and fail the test.
  StartTurn(scene.game.context);
  EXPECT_TRUE(scene.game.test.machine.Keys().Empty());

  SettingsScene capital;
  capital.Keys({"K", "1", "6", kEsc, kEsc});
  StartTurn(capital.game.context);
  EXPECT_EQ(capital.Palette()[14], 15);
}

TEST(ColourSettings, TheMonochromeSchemeHasNone) {
  SettingsScene scene(Adapter::kHercules);
  scene.Keys({"k"});
  // Here k is an ordinary key that answers the prompt, and row 25 stays as it was.
  StartTurn(scene.game.context);
  EXPECT_EQ(scene.game.Row(25), scene.rowsBefore[24]);
  scene.Keys({"1"});
  ShowColourSettings(scene.game.context);
  EXPECT_FALSE(scene.game.test.machine.Keys().Empty()) << "the key stays for the game";
}

}  // namespace
}  // namespace kegel
