// What the joined window and terminal tell their player of the room (the
// players named as the room told their names, by their seats' numbers until
// then), and the keys that give free seats to the computer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/room/room_notices.h"
#include "hostkit/room/room_view.h"
#include "hosts/terminal/joined_keys.h"
#include "hosts/window/joined_title.h"
#include "hosts/window/keys/hotkeys.h"

namespace kegel {
namespace {

// A view at seat 2 of room abc that has taken `lines` after its welcome.
RoomView ViewAfter(const std::vector<std::string>& lines) {
  RoomView view("abc");
  view.TakeText("1 welcome abc 2 TOKEN");
  view.TakeText("1 seats person person person free 0");
  for (const std::string& line : lines) view.TakeText(line);
  return view;
}

// What the front end tells of the line the view takes.
std::optional<std::string> NoticeAt(RoomView& view, const std::string& line) {
  const auto before = view.Seats();
  return NoticeOf(view, view.TakeText(line), before);
}

const std::vector<std::string> kNamed = {"1 event 1 newgame", "1 name 1 Anna", "1 name 2 Bob",
                                         "1 name 3 Tim"};

TEST(JoinedFrontEnd, NamesTheSeatsInItsTitle) {
  struct Case {
    std::vector<std::string> lines;
    bool connected;
    const char* title;
  };
  const Case cases[] = {
      {{"1 question throw 3 k,any"},
       true,
       "Kegelrace - kamer abc, speler 2 - speler 3 is aan de beurt"},
      {{"1 name 2 Bob", "1 question throw 3 k,any"},
       true,
       "Kegelrace - kamer abc, Bob - speler 3 is aan de beurt"},
      {{"1 question throw 3 k,any"}, false, "Kegelrace - kamer abc, speler 2 - verbinden..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinedTitle(ViewAfter(c.lines), c.connected), c.title);
  }
  std::vector<std::string> lines = kNamed;
  lines.emplace_back("1 question throw 3 k,any");
  EXPECT_EQ(JoinedTitle(ViewAfter(lines), true),
            "Kegelrace - kamer abc, Bob - Tim is aan de beurt");
  lines.back() = "1 question throw 2 k,any";
  EXPECT_EQ(JoinedTitle(ViewAfter(lines), true),
            "Kegelrace - kamer abc, Bob - jij bent aan de beurt");
}

TEST(JoinedFrontEnd, SaysWhoseTurnItIsByTheirName) {
  struct Case {
    std::vector<std::string> before;
    const char* refusal;
    const char* notice;
  };
  const Case cases[] = {
      {{}, "1 refused turn 3", "niet jouw beurt: speler 3 is aan de beurt"},
      {kNamed, "1 refused turn 3", "niet jouw beurt: Tim is aan de beurt"},
      {kNamed, "1 refused turn 0", "niet jouw beurt: de computer is aan de beurt"},
  };
  for (const Case& c : cases) {
    RoomView view = ViewAfter(c.before);
    const auto notice = NoticeAt(view, c.refusal);
    ASSERT_TRUE(notice) << c.refusal;
    EXPECT_EQ(*notice, c.notice);
  }
  RoomView view = ViewAfter(kNamed);
  EXPECT_FALSE(NoticeAt(view, "1 refused wait 0"));
  EXPECT_FALSE(NoticeAt(view, "1 name 1 Anna"));
}

// As the page offers its buttons: only the table's person, only a free seat,
// only before the game begins.
TEST(JoinedFrontEnd, GivesAFreeSeatToTheComputerWhereThePageWould) {
  struct Case {
    const char* welcome;
    std::vector<std::string> lines;
    int seat;
    const char* why;  // "": it may
  };
  const Case cases[] = {
      {"1 welcome abc 1 T", {"1 seats person person free free 0"}, 3, ""},
      {"1 welcome abc 2 T", {"1 seats away person free free 0"}, 4, ""},
      {"1 welcome abc 2 T",
       {"1 seats person person free free 0"},
       3,
       "alleen speler 1 geeft plaatsen aan de computer"},
      {"1 welcome abc 2 T",
       {"1 seats person person free free 0", "1 name 1 Anna"},
       3,
       "alleen Anna geeft plaatsen aan de computer"},
      {"1 welcome abc 1 T", {"1 seats person person free free 0"}, 2, "plaats 2 is niet vrij"},
      {"1 welcome abc 1 T", {"1 seats person free computer free 0"}, 3, "plaats 3 is niet vrij"},
      {"1 welcome abc 1 T",
       {"1 seats person free free free 0", "1 event 1 newgame"},
       3,
       "het spel is begonnen: de computer neemt geen plaatsen meer"},
      {"1 welcome abc 1 T",
       {"1 seats person free free free 0", "1 question throw 1 k,any"},
       3,
       "het spel is begonnen: de computer neemt geen plaatsen meer"},
      {"1 welcome abc 1 T",
       {"1 seats person free free free 0", "1 ended"},
       3,
       "het spel is afgelopen"},
      {"1 welcome abc 0 -",
       {"1 seats person free free free 1"},
       3,
       "je kijkt mee: alleen spelers geven plaatsen aan de computer"},
  };
  for (const Case& c : cases) {
    RoomView view("abc");
    view.TakeText(c.welcome);
    for (const std::string& line : c.lines) view.TakeText(line);
    EXPECT_EQ(NoComputerAt(view, c.seat).value_or(""), c.why) << c.welcome << " " << c.seat;
  }
  // What the room answers: the seat taken, or its refusal.
  RoomView view("abc");
  view.TakeText("1 welcome abc 1 T");
  EXPECT_FALSE(NoticeAt(view, "1 seats person free free free 0"));
  EXPECT_EQ(NoticeAt(view, "1 seats person free computer free 0").value_or(""),
            "de computer speelt op plaats 3");
  EXPECT_FALSE(NoticeAt(view, "1 seats person person computer free 0"));
  EXPECT_EQ(NoticeAt(view, "1 refused computer 4").value_or(""),
            "de kamer geeft plaats 4 niet aan de computer");
}

// Terminals send Alt and a key as Esc and the key at once.
TEST(JoinedFrontEnd, TakesAltAndADigitAsTheSeatForTheComputer) {
  const TermKey esc{0, "esc"};
  const std::vector<TermKey> read = {esc, {U'3', ""}, esc, {U'5', ""}, {U'1', ""}, esc};
  const auto keys = RoomKeysOf(read);
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].computerSeat, 3);
  EXPECT_EQ(keys[1].key, esc);
  EXPECT_EQ(keys[2].key, (TermKey{U'5', ""}));
  EXPECT_EQ(keys[3].key, (TermKey{U'1', ""}));
  EXPECT_EQ(keys[4].key, esc);
  for (std::size_t at = 1; at < keys.size(); ++at) EXPECT_EQ(keys[at].computerSeat, 0);

  const auto press = [](SDL_Scancode scancode, Uint16 mod) {
    SDL_Keysym key{};
    key.scancode = scancode;
    key.mod = mod;
    return ComputerSeatKey(key);
  };
  EXPECT_EQ(press(SDL_SCANCODE_2, KMOD_LALT), 2);
  EXPECT_EQ(press(SDL_SCANCODE_4, KMOD_LALT | KMOD_NUM), 4);
  EXPECT_FALSE(press(SDL_SCANCODE_5, KMOD_LALT));
  EXPECT_FALSE(press(SDL_SCANCODE_2, KMOD_NONE));
  // AltGr with a digit types a character on many layouts.
  EXPECT_FALSE(press(SDL_SCANCODE_2, KMOD_RALT));
  EXPECT_FALSE(press(SDL_SCANCODE_2, KMOD_LALT | KMOD_LCTRL));
}

}  // namespace
}  // namespace kegel
