// The room's address and messages as a seat or a spectator reads them.
#include "hostkit/room/room_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/room/room_address.h"
#include "hostkit/room/room_announcer.h"
#include "hostkit/wire/screen_wire.h"

namespace kegel {
namespace {

TEST(RoomAddress, ReadsTheRoomsAndTheShortCodesAddresses) {
  struct Case {
    const char* url;
    const char* host;
    unsigned short port;
    const char* room;
    const char* join;
    bool watch;
  };
  // The second address names no port, so 80 is expected. The third has no slash before its query
  // and still gives room abc. The fourth carries a lang parameter that the parser has to pass over
  // to reach room=x9. Whichever of room and join is absent must come out as an empty string.
  const Case cases[] = {
      {"http://127.0.0.1:8080/?room=ab12cd34ef56", "127.0.0.1", 8080, "ab12cd34ef56", "", false},
      {"http://example.org/?join=K7MX4P", "example.org", 80, "", "K7MX4P", false},
      {"http://[::1]:9000?room=abc&watch=1", "::1", 9000, "abc", "", true},
      {"http://kegel.local:81/?lang=nl&room=x9", "kegel.local", 81, "x9", "", false},
  };
  for (const Case& c : cases) {
    const auto address = ParseRoomAddress(c.url);
    ASSERT_TRUE(address) << c.url << ": " << address.Why();
    EXPECT_EQ(address->host, c.host) << c.url;
    EXPECT_EQ(address->port, c.port) << c.url;
    EXPECT_EQ(address->room, c.room) << c.url;
    EXPECT_EQ(address->join, c.join) << c.url;
    EXPECT_EQ(address->watch, c.watch) << c.url;
  }
  // The host is kept without its brackets, as ::1, so HostField has to put them back: in ::1:9000
  // nobody could tell where the address ends and the port begins.
  EXPECT_EQ(ParseRoomAddress("http://[::1]:9000/?room=a")->HostField(), "[::1]:9000");
}

TEST(RoomAddress, SaysWhatIsWrongWithABadOne) {
  struct Case {
    const char* url;
    const char* why;
  };
  // Each reason is only a fragment that the sentence must contain, so the wording around it may
  // change. The word new is refused as a room code, although it consists of plain lower-case
  // letters like the accepted abc. An address with both room= and join= is refused rather than one
  // of them being preferred.
  const Case cases[] = {
      {"https://example.org/?room=abc", "does not start with http://"},
      {"example.org/?room=abc", "does not start with http://"},
      {"http://example.org:0/?room=abc", "port"},
      {"http://example.org:http/?room=abc", "port"},
      {"http://example.org/", "no ?room= or ?join="},
      {"http://example.org/?room=new", "room code"},
      {"http://example.org/?room=../../etc", "room code"},
      {"http://example.org/?room=a&join=b", "one room= or join="},
      {"http://ex ample.org/?room=a", "no host"},
      {"http://[::1/?room=a", "IPv6"},
  };
  for (const Case& c : cases) {
    const auto address = ParseRoomAddress(c.url);
    ASSERT_FALSE(address) << c.url;
    EXPECT_NE(address.Why().find(c.why), std::string::npos) << address.Why();
    // Whatever the fault, the sentence also shows the form that a good address has.
    EXPECT_NE(address.Why().find("http://HOST:PORT/?room=CODE"), std::string::npos);
  }
}

// What the view tells its listener.
struct Heard final : RoomView::Listener {
  void Asked(const Question& question) override { asked.push_back(question); }
  void Happened(const GameEvent& event, bool live) override {
    // Both lists grow together, so lives[i] tells about events[i].
    events.push_back(event);
    lives.push_back(live);
  }
  std::vector<Question> asked;
  std::vector<GameEvent> events;
  std::vector<bool> lives;
};

TEST(RoomView, FollowsTheSeatTheSeatsAndWhoIsAsked) {
  RoomView view("abc");
  Heard heard;
  view.SetListener(&heard);
  EXPECT_EQ(view.Target(), "/room?room=abc");
  EXPECT_EQ(view.TakeText("1 welcome abc 2 TOKEN26"), RoomView::Line::kWelcome);
  EXPECT_EQ(view.Seat(), 2);
  EXPECT_TRUE(view.TokenIsNew());
  // The token from the welcome goes into the address of the next connection, which is how the same
  // seat is asked for again.
  EXPECT_EQ(view.Target(), "/room?room=abc&token=TOKEN26");
  // Before the room says who holds the seats, seat 1 answers the table.
  EXPECT_EQ(view.TableSeat(), 1);
  // Seat 1 is away and seat 2 holds a person, so the lowest present person, who answers for the
  // table, is now seat 2.
  view.TakeText("1 seats away person free free 1");
  EXPECT_EQ(view.TableSeat(), 2);
  // A question of a seat is that seat's, even one that is away.
  EXPECT_EQ(view.AnswererOf(0), 2);
  EXPECT_EQ(view.AnswererOf(1), 1);
  // Seat 0 in a question means the table, so Answering gives the table's seat, here 2. The later
  // throw question names seat 1 and gives 1, although that seat is away.
  view.TakeText("1 question title 0 any");
  EXPECT_EQ(view.Answering(), 2);
  EXPECT_FALSE(view.Started());
  view.TakeText("1 event 1 newgame");
  view.TakeText("1 question throw 1 k,K,f10,any");
  view.TakeText("1 event 2 throw 1 6");
  // Both events count as live because the title question had already arrived on this connection.
  EXPECT_EQ(heard.lives, (std::vector<bool>{true, true}));
  // Seats were taken by two: the game's players are named by their seats.
  EXPECT_EQ(heard.events[0].names, (std::vector<std::string>{"Speler 1", "Speler 2"}));
  EXPECT_EQ(view.Answering(), 1);
  EXPECT_TRUE(view.Started());
  // The since value is the number of the last event taken, here 2.
  EXPECT_EQ(view.Target(), "/room?room=abc&token=TOKEN26&since=2");
  // A connection taken up again repeats the question that stands.
  view.TakeText("1 welcome abc 2 -");
  // A dash stands where the token would be: this welcome brings no new one.
  EXPECT_FALSE(view.TokenIsNew());
  view.TakeText("1 question throw 1 k,K,f10,any");
  // The two are the title and the first throw. The repeated throw question is not told to the
  // listener a second time.
  EXPECT_EQ(heard.asked.size(), 2u);
  EXPECT_EQ(view.TakeText("1 refused turn 1"), RoomView::Line::kRefused);
  EXPECT_EQ(view.Why(), "turn");
  EXPECT_EQ(view.RefusedSeat(), 1);
  EXPECT_EQ(view.TakeText("1 ended"), RoomView::Line::kEnded);
  EXPECT_TRUE(view.Ended());
  // The last question was seat 1's, but once the room has ended nobody is left to answer it.
  EXPECT_EQ(view.Answering(), 0);
}

TEST(RoomView, KeepsTheNamesTheInvitationAndTheRoomToGoOnTo) {
  RoomView view("abc");
  EXPECT_EQ(view.TakeText("1 welcome abc 1 TOKEN"), RoomView::Line::kWelcome);
  EXPECT_EQ(view.TakeText("1 join k7m2"), RoomView::Line::kJoin);
  EXPECT_EQ(view.JoinCode(), "k7m2");
  EXPECT_EQ(view.TakeText("1 name 2 Anna de Vries"), RoomView::Line::kName);
  // There are four seats, so a name for seat 5 is still read as a name line but is not kept.
  EXPECT_EQ(view.TakeText("1 name 5 Nobody"), RoomView::Line::kName);
  EXPECT_EQ(view.Name(2), "Anna de Vries");
  EXPECT_EQ(view.Name(1), "");
  EXPECT_EQ(view.Name(5), "");
  // Only a room's code is a room to go on to.
  for (const char* bad :
       {"1 again", "1 again ABC", "1 again a/b", "1 again 1234567890123456789012345"}) {
    EXPECT_EQ(view.TakeText(bad), RoomView::Line::kOther) << bad;
  }
  // This has to be checked before the good line below, whose code would hide one wrongly kept from
  // a bad line. The bad ones have no code, capitals, a slash, or 25 characters.
  EXPECT_EQ(view.AgainCode(), "");
  EXPECT_EQ(view.TakeText("1 again xyz9"), RoomView::Line::kAgain);
  EXPECT_EQ(view.AgainCode(), "xyz9");
}

TEST(RoomView, SaysWhetherTheQuestionIsThisSeats) {
  struct Case {
    const char* welcome;
    const char* seats;
    const char* question;
    bool mine;
  };
  // In the last two cases the seat would not be enough to go by: a welcome to seat 0 holds no seat
  // and so is never asked, and the question none asks nobody, even though seat 1 is the lowest
  // present person.
  const Case cases[] = {
      {"1 welcome abc 2 T", "1 seats person person free free 0", "throw 2 k,any", true},
      {"1 welcome abc 2 T", "1 seats person person free free 0", "throw 1 k,any", false},
      // The table's question is the lowest present person's.
      {"1 welcome abc 2 T", "1 seats away person free free 0", "title 0 any", true},
      {"1 welcome abc 1 T", "1 seats away person free free 0", "title 0 any", false},
      {"1 welcome abc 0 -", "1 seats person free free free 1", "title 0 any", false},
      {"1 welcome abc 1 T", "1 seats person free free free 0", "none 0 -", false},
  };
  for (const Case& c : cases) {
    // A new view for each case, so that no seat or question of the case before can decide the
    // answer.
    RoomView view("abc");
    view.TakeText(c.welcome);
    view.TakeText(c.seats);
    view.TakeText(std::string("1 question ") + c.question);
    EXPECT_EQ(view.AsksMe(), c.mine) << c.welcome << " / " << c.seats << " / " << c.question;
  }
}

TEST(RoomView, LearnsTheGameSoFarWithoutSayingIt) {
  RoomView view("abc");
  Heard heard;
  view.SetListener(&heard);
  view.TakeText("1 welcome abc 3 TOKEN");
  view.TakeText("1 event 1 newgame");
  view.TakeText("1 event 2 throw 1 6");
  view.TakeText("1 question pawn 1 1");
  view.TakeText("1 event 3 enter 1 1");
  // Events 1 and 2 came before the connection's first question, so they are the game so far. Event
  // 3 came after it and is live. The listener still hears all three and can tell them apart by the
  // flag.
  EXPECT_EQ(heard.lives, (std::vector<bool>{false, false, true}));
}

// The room sends its seats' names after a new game's event: its sentences
// name the players as they typed their names, and by their seats' numbers
// where no name came before the room's next message.
TEST(RoomView, NamesThePlayersAsTheRoomTellsTheirNames) {
  RoomView view("abc");
  std::vector<std::string> said;
  RoomAnnouncer announcer([&said](const std::string& sentence) { said.push_back(sentence); });
  view.SetListener(&announcer);
  // The order matters: the names follow their newgame event, so the sentence about the new game
  // can only be said once a line that is not a name arrives, here the throw question.
  for (const char* line : {"1 welcome abc 1 TOKEN", "1 question name 1 f10,text",
                           "1 question name 2 f10,text", "1 event 1 newgame", "1 name 1 Anna",
                           "1 name 2 Bob", "1 question throw 1 k,K,f10,any", "1 event 2 throw 1 3",
                           "1 question throw 2 k,K,f10,any", "1 seats person person free free 0",
                           "1 event 3 newgame", "1 name 1 Tim", "1 question throw 1 k,K,f10,any"}) {
    view.TakeText(line);
  }
  // Without two sentences, begin() + 2 below would run past the end of the list.
  ASSERT_GE(said.size(), 2u);
  // The first two sentences were said before the first new game and are not what is tested here.
  const std::vector<std::string> named(said.begin() + 2, said.end());
  // In the second game only seat 1 is named before the question, so seat 2 becomes Speler 2: Bob,
  // from the game before, is not carried over.
  EXPECT_EQ(named, (std::vector<std::string>{
                       "Een nieuw spel met Anna en Bob.",
                       "Anna is aan de beurt: druk op een toets om te gooien.",
                       "Anna gooit 3. Jammer, maar helaas!!!",
                       "Bob is aan de beurt: druk op een toets om te gooien.",
                       "Een nieuw spel met Tim en Speler 2.",
                       "Tim is aan de beurt: druk op een toets om te gooien.",
                   }));
}

TEST(RoomView, ForgetsATokenTheRoomDoesNotKnow) {
  RoomView view("abc");
  view.SetToken("OLD");
  EXPECT_EQ(view.TakeText("1 error token"), RoomView::Line::kError);
  // The refused token is dropped from the address, so the next connection does not offer it again.
  EXPECT_EQ(view.Target(), "/room?room=abc");
  RoomView watcher("abc", true);
  watcher.SetToken("OLD");
  // A watcher's address leaves the token out even when one was set.
  EXPECT_EQ(watcher.Target(), "/room?room=abc&watch=1");
}

TEST(RoomView, TakesAWholeScreenFirstAndEverySoundMessage) {
  RoomView view("abc");
  VideoFrame frame;
  frame.cells[0] = {'A', 0x1e};
  // Without an earlier frame the whole screen is encoded; with one, as below, the message builds
  // on that frame.
  const std::string whole = EncodeScreen(frame, nullptr);
  VideoFrame next = frame;
  next.cells[1] = {'B', 0x1e};
  const std::string change = EncodeScreen(next, &frame);
  // A change has nothing to build on before the first whole screen. The same bytes are accepted
  // two lines further on, once it has come.
  EXPECT_EQ(view.TakeBytes(change), RoomView::Bytes::kBad);
  EXPECT_EQ(view.TakeBytes(whole), RoomView::Bytes::kScreen);
  EXPECT_EQ(view.TakeBytes(change), RoomView::Bytes::kScreen);
  EXPECT_EQ(view.Frame().cells[1].ch, 'B');
  // A new connection starts with a whole screen again.
  view.Connecting();
  EXPECT_EQ(view.TakeBytes(change), RoomView::Bytes::kBad);
  const std::string sound = EncodeSound({100, {{1193, 30}, {0, 10}}});
  // No whole screen has arrived since Connecting, yet the sound is taken: it does not depend on
  // the screen.
  EXPECT_EQ(view.TakeBytes(sound), RoomView::Bytes::kSound);
  EXPECT_EQ(view.Sound().pieces.size(), 2u);
  // Spaces part the words of a line, so the space key is sent by its name.
  EXPECT_EQ(RoomView::KeyMessage(" "), "1 key space");
}

}  // namespace
}  // namespace kegel
