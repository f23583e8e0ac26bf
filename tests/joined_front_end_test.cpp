// What the joined window and terminal tell their player of the room: the
// players named as the room told their names, by their seats' numbers until
// then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/room/room_notices.h"
#include "hostkit/room/room_view.h"
#include "hosts/window/joined_title.h"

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
    const auto notice = NoticeOf(view, view.TakeText(c.refusal));
    ASSERT_TRUE(notice) << c.refusal;
    EXPECT_EQ(*notice, c.notice);
  }
  RoomView view = ViewAfter(kNamed);
  EXPECT_FALSE(NoticeOf(view, view.TakeText("1 refused wait 0")));
  EXPECT_FALSE(NoticeOf(view, view.TakeText("1 name 1 Anna")));
}

}  // namespace
}  // namespace kegel
