// A native front end's seat in a room of a server in this process: its
// connection taken up again by itself, and its seat by the token it keeps.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "hostkit/room/room_address.h"
#include "hosts/room_link/joined_room.h"
#include "hosts/room_link/room_connection.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace kegel {
namespace {

using testing::TestServer;

const std::vector<std::string> kFast = {"speed=1000", "clock=45296", "message-rate=2000"};
constexpr auto kLongestWait = std::chrono::seconds(30);

// Wakes the test when the connection has news.
struct News {
  void Came() {
    {
      std::lock_guard lock(mutex);
      ++count;
    }
    changed.notify_all();
  }
  // Waits for news after `seen`, a while at most.
  void WaitPast(int& seen) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return count != seen; });
    seen = count;
  }
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
};

RoomAddress AddressOf(const TestServer& server, const std::string& code) {
  return *ParseRoomAddress("http://127.0.0.1:" + std::to_string(server.Port()) + "/?room=" + code);
}

// Pumps `room` until `done` holds for what it took, within the longest wait.
template <typename Done>
bool PumpUntil(JoinedRoom& room, News& news, Done done) {
  const auto end = std::chrono::steady_clock::now() + kLongestWait;
  int seen = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (done(room.Pump())) return true;
    news.WaitPast(seen);
  }
  return false;
}

TEST(JoinedRoomThreads, ComesBackToItsSeatByTheTokenItKept) {
  TestServer server(kFast);
  const std::string code = server.NewRoom();
  const auto folder = testing::MakeTemporaryDirectory();
  const SeatTokens tokens(folder / "seats");
  News news;
  const auto open = [&](const SeatTokens& kept) {
    auto room = JoinedRoom::Open(AddressOf(server, code), kept, [&news] { news.Came(); });
    EXPECT_TRUE(room) << room.Why();
    return std::move(*room);
  };
  auto first = open(tokens);
  ASSERT_TRUE(PumpUntil(*first, news, [&](const auto&) { return first->View().Seat() == 1; }));
  EXPECT_EQ(tokens.Find(AddressOf(server, code), code), first->View().Token());
  // Another person, with tokens of their own, takes the next seat.
  const SeatTokens others(folder / "others");
  auto second = open(others);
  ASSERT_TRUE(PumpUntil(*second, news, [&](const auto&) { return second->View().Seat() == 2; }));
  // The first front end goes and comes back: its seat again, not a new one.
  first.reset();
  auto again = open(tokens);
  ASSERT_TRUE(PumpUntil(*again, news, [&](const auto&) { return again->View().Seat() >= 0; }));
  EXPECT_EQ(again->View().Seat(), 1);
  EXPECT_FALSE(again->View().TokenIsNew());
  std::filesystem::remove_all(folder);
}

TEST(JoinedRoomThreads, GoesOnFromARoomWhosePeoplePlayAgainToItsSeatInTheNewGame) {
  TestServer server(kFast);
  const std::string code = server.NewRoom();
  boost::asio::io_context io;
  std::array<std::string, 2> tokens;
  const std::string next = testing::PlayToTheEndAndAgain(io, server.Port(), code, tokens);
  ASSERT_FALSE(next.empty());
  struct Case {
    const char* what;
    std::string token;  // kept for the old room
    int seat;           // in the new one
  };
  const Case cases[] = {
      {"a front end that sat in the old room", tokens[1], 2},
      {"one that was never in it", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = testing::MakeTemporaryDirectory();
    const SeatTokens kept(folder / "seats");
    const RoomAddress old = AddressOf(server, code);
    if (!c.token.empty()) {
      ASSERT_TRUE(kept.Keep(old, code, c.token));
    }
    News news;
    auto room = JoinedRoom::Open(old, kept, [&news] { news.Came(); });
    ASSERT_TRUE(room) << room.Why();
    bool ended = false;
    std::vector<std::string> notices;
    // The old game's end, which the old room sends after where its people
    // went, is not this front end's.
    ASSERT_TRUE(PumpUntil(**room, news, [&](const JoinedRoom::Taken& taken) {
      ended = ended || taken.ended;
      notices.insert(notices.end(), taken.notices.begin(), taken.notices.end());
      const RoomView& view = (*room)->View();
      return ended || (view.Code() == next && view.Seat() > 0 && view.HasScreen());
    }));
    EXPECT_FALSE(ended);
    EXPECT_EQ(notices, std::vector<std::string>{"verder in kamer " + next});
    EXPECT_EQ((*room)->View().Seat(), c.seat);
    // The token is kept for the new room, where the front end comes back to
    // its seat.
    EXPECT_EQ(kept.Find(old, next), (*room)->View().Token());
    std::filesystem::remove_all(folder);
  }
}

// Two people play a room to its last question; the second's seat is then
// taken over by a joined front end with the second's token, which is in the
// room when its game ends.  Then someone asks to play again.
struct AskedAgain {
  const char* what;
  bool mine;  // this front end's person asks, not another seat's
};
void PrintTo(const AskedAgain& asked, std::ostream* out) {
  *out << asked.what;
}
class EndedRoom : public ::testing::TestWithParam<AskedAgain> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(first_.Enter("127.0.0.1", server_.Port(), "room=" + code_));
    {
      testing::RoomClient second(io_);
      ASSERT_TRUE(second.Enter("127.0.0.1", server_.Port(), "room=" + code_));
      ASSERT_TRUE(kept_.Keep(AddressOf(server_, code_), code_, second.token));
      testing::RoomTable table(io_, {&first_, &second, nullptr, nullptr}, 2);
      ASSERT_TRUE(testing::PlayUntilAsked(table, first_, "throw", 1));
      first_.Key("f10");
      ASSERT_TRUE(Asked("quit"));
      first_.Key("j");
      ASSERT_TRUE(Asked("exit"));
    }
    auto room = JoinedRoom::Open(AddressOf(server_, code_), kept_, [this] { news_.Came(); });
    ASSERT_TRUE(room) << room.Why();
    room_ = std::move(*room);
    ASSERT_TRUE(PumpUntil(*room_, news_, [&](const auto&) {
      return room_->View().Seat() == 2 && room_->View().HasScreen();
    }));
    first_.Key("space");
    ASSERT_TRUE(
        PumpUntil(*room_, news_, [](const JoinedRoom::Taken& taken) { return taken.ended; }));
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  bool Asked(const char* kind) {
    return testing::RunUntil(
        io_, [&] { return testing::ParseAsked(first_.question).kind == kind; },
        std::chrono::seconds(10));
  }
  // The room the first person's page is told its people play in now, or "".
  std::string ToldAgain() {
    const auto told = [&] {
      for (const std::string& line : first_.said) {
        if (line.starts_with("1 again ")) return line.substr(8);
      }
      return std::string();
    };
    testing::RunUntil(
        io_, [&] { return !told().empty(); }, std::chrono::seconds(30));
    return told();
  }

  TestServer server_{kFast};
  const std::string code_ = server_.NewRoom();
  boost::asio::io_context io_;
  testing::RoomClient first_{io_};
  const std::filesystem::path folder_ = testing::MakeTemporaryDirectory();
  const SeatTokens kept_{folder_ / "seats"};
  News news_;
  std::unique_ptr<JoinedRoom> room_;
};

// At the end the front end stays in the room, and goes on to its seat in the
// new game when anyone asks for one: another seat's person or its own.
TEST_P(EndedRoom, StaysAtTheEndAndGoesOnToItsSeatInTheNewGame) {
  EXPECT_TRUE(room_->Connected());
  EXPECT_EQ(room_->EndSentence(), "Het spel is afgelopen. N: nog een keer, Esc: stoppen.");
  EXPECT_TRUE(room_->Stops("\x1b"));
  EXPECT_FALSE(room_->Stops("n"));
  if (GetParam().mine) {
    room_->Key("n");
  } else {
    first_.Send("1 again");
  }
  const std::string next = ToldAgain();
  ASSERT_FALSE(next.empty());
  std::vector<std::string> notices;
  ASSERT_TRUE(PumpUntil(*room_, news_, [&](const JoinedRoom::Taken& taken) {
    notices.insert(notices.end(), taken.notices.begin(), taken.notices.end());
    const RoomView& view = room_->View();
    return view.Code() == next && view.Seat() > 0 && view.HasScreen();
  }));
  EXPECT_EQ(notices, std::vector<std::string>{"verder in kamer " + next});
  EXPECT_EQ(room_->View().Seat(), 2);
  EXPECT_FALSE(room_->Stops("\x1b"));
  EXPECT_EQ(kept_.Find(AddressOf(server_, code_), next), room_->View().Token());
}

INSTANTIATE_TEST_SUITE_P(JoinedRoomThreads, EndedRoom,
                         ::testing::Values(AskedAgain{"AnotherSeatsPersonAsks", false},
                                           AskedAgain{"ItsOwnPersonAsks", true}),
                         [](const ::testing::TestParamInfo<AskedAgain>& asked) {
                           return std::string(asked.param.what);
                         });

TEST(JoinedRoomThreads, SaysWhenTheRoomIsNotThere) {
  TestServer server(kFast);
  const std::string port = std::to_string(server.Port());
  const auto shortCode = ParseRoomAddress("http://127.0.0.1:" + port + "/?join=NOSUCH");
  const auto none = JoinedRoom::Open(*shortCode, std::nullopt, [] {});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.Why(), "no room has the short code NOSUCH at 127.0.0.1:" + port);
  News news;
  auto room =
      JoinedRoom::Open(AddressOf(server, "zzzzzzzzzzzz"), std::nullopt, [&news] { news.Came(); });
  ASSERT_TRUE(room);
  std::optional<std::string> failure;
  ASSERT_TRUE(PumpUntil(**room, news, [&](const JoinedRoom::Taken& taken) {
    failure = taken.failure;
    return failure.has_value();
  }));
  EXPECT_EQ(*failure, "deze kamer bestaat niet (meer)");
}

// A web server on the loopback address that answers every request with one
// status and closes, counting the requests.
class Answering {
 public:
  explicit Answering(int status)
      : status_(status),
        acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}),
        port_(acceptor_.local_endpoint().port()) {
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Answering() {
    io_.stop();
    thread_.join();
  }
  unsigned short Port() const { return port_; }
  int Requests() const { return requests_; }

 private:
  using tcp = boost::asio::ip::tcp;
  void Accept() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
      if (error) return;
      auto peer = std::make_shared<tcp::socket>(std::move(socket));
      auto request = std::make_shared<boost::asio::streambuf>();
      boost::asio::async_read_until(
          *peer, *request, "\r\n\r\n",
          [this, peer, request](boost::system::error_code readError, std::size_t) {
            if (readError) return;
            ++requests_;
            auto answer = std::make_shared<std::string>(
                "HTTP/1.1 " + std::to_string(status_) +
                " No\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            boost::asio::async_write(*peer, boost::asio::buffer(*answer),
                                     [peer, answer](boost::system::error_code, std::size_t) {
                                       boost::system::error_code ignored;
                                       peer->shutdown(tcp::socket::shutdown_both, ignored);
                                     });
          });
      Accept();
    });
  }

  const int status_;
  boost::asio::io_context io_;
  tcp::acceptor acceptor_;
  const unsigned short port_;
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// A handshake the server declines for the address itself ends the joining
// with the sentence that says so; one it declines for its own trouble is
// tried again.
TEST(JoinedRoomThreads, StopsWhereTheAddressIsRefusedAndTriesAgainAfterAServersError) {
  struct Case {
    int status;
    const char* failure;
  };
  const Case cases[] = {
      {404, "op dit adres is geen kamer (HTTP 404)"},
      {400, "de server weigert de verbinding met deze kamer (HTTP 400)"},
  };
  for (const Case& c : cases) {
    Answering web(c.status);
    const auto address =
        ParseRoomAddress("http://127.0.0.1:" + std::to_string(web.Port()) + "/?room=abc");
    News news;
    auto room = JoinedRoom::Open(*address, std::nullopt, [&news] { news.Came(); });
    ASSERT_TRUE(room);
    std::optional<std::string> failure;
    EXPECT_TRUE(PumpUntil(**room, news, [&](const JoinedRoom::Taken& taken) {
      failure = taken.failure;
      return failure.has_value();
    })) << c.status;
    EXPECT_EQ(failure.value_or(""), c.failure);
  }
  // The game server's own answer to a name it does not serve.
  TestServer server({"hosts=kegel.example.org"});
  News news;
  auto room = JoinedRoom::Open(AddressOf(server, "abc"), std::nullopt, [&news] { news.Came(); });
  ASSERT_TRUE(room);
  std::optional<std::string> failure;
  EXPECT_TRUE(PumpUntil(**room, news, [&](const JoinedRoom::Taken& taken) {
    failure = taken.failure;
    return failure.has_value();
  }));
  EXPECT_EQ(failure.value_or(""), "de server neemt het adres 127.0.0.1:" +
                                      std::to_string(server.Port()) + " niet aan (HTTP 421)");
  // A server that cannot serve now is asked again.
  Answering busy(503);
  const auto address =
      ParseRoomAddress("http://127.0.0.1:" + std::to_string(busy.Port()) + "/?room=abc");
  auto tried = JoinedRoom::Open(*address, std::nullopt, [&news] { news.Came(); });
  ASSERT_TRUE(tried);
  bool failed = false;
  EXPECT_TRUE(PumpUntil(**tried, news, [&](const JoinedRoom::Taken& taken) {
    failed = failed || taken.failure.has_value();
    return failed || busy.Requests() >= 3;
  }));
  EXPECT_FALSE(failed);
}

TEST(JoinedRoomThreads, ConnectsAgainByItselfWhenTheRoomDropsIt) {
  TestServer server(kFast);
  const std::string code = server.NewRoom();
  News news;
  RoomView view(code);
  RoomConnection connection("127.0.0.1", server.Port(),
                            "127.0.0.1:" + std::to_string(server.Port()), view.Target(),
                            [&news] { news.Came(); });
  int opened = 0;
  int lost = 0;
  int welcomes = 0;
  const auto until = [&](auto done) {
    const auto end = std::chrono::steady_clock::now() + kLongestWait;
    int seen = 0;
    while (std::chrono::steady_clock::now() < end && !done()) {
      for (const auto& message : connection.Take()) {
        using Kind = RoomConnection::Message::Kind;
        if (message.kind == Kind::kOpened) ++opened;
        if (message.kind == Kind::kLost) ++lost;
        if (message.kind == Kind::kText &&
            view.TakeText(message.data) == RoomView::Line::kWelcome) {
          ++welcomes;
        }
      }
      connection.SetTarget(view.Target());
      news.WaitPast(seen);
    }
    return done();
  };
  ASSERT_TRUE(until([&] { return welcomes == 1; }));
  ASSERT_EQ(view.Seat(), 1);
  // A message that is none of the room's ends this connection only.
  connection.Send("1 nonsense");
  ASSERT_TRUE(until([&] { return welcomes == 2; }));
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(view.Seat(), 1);
  EXPECT_FALSE(view.TokenIsNew());
}

// A room whose network has gone silent: it takes the connection and then
// answers nothing, not even a ping.  The connection is given up within two
// heartbeats and taken up again.
TEST(JoinedRoomThreads, GivesUpASilentConnectionAndConnectsAgain) {
  namespace websocket = boost::beast::websocket;
  using tcp = boost::asio::ip::tcp;
  boost::asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  const unsigned short port = acceptor.local_endpoint().port();
  std::atomic<int> accepted{0};
  std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> silent;
  std::thread room([&] {
    while (accepted < 2) {
      auto ws = std::make_unique<websocket::stream<tcp::socket>>(io);
      boost::system::error_code error;
      acceptor.accept(ws->next_layer(), error);
      if (error) return;
      ws->accept(error);
      if (!error) ++accepted;
      silent.push_back(std::move(ws));
    }
  });
  News news;
  const auto start = std::chrono::steady_clock::now();
  {
    RoomConnection connection("127.0.0.1", port, "127.0.0.1:" + std::to_string(port),
                              "/room?room=abc", [&news] { news.Came(); });
    int seen = 0;
    while (accepted < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      news.WaitPast(seen);
    }
  }
  room.join();
  EXPECT_EQ(accepted, 2);
  // Not before the second heartbeat: a quiet room is not given up at once.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

}  // namespace
}  // namespace kegel
