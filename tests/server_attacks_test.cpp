// What a hostile or broken client does to the game server: bad messages,
// floods, wrong tokens and guessed codes over WebSocket; files that cannot be
// read or change under a request, stalled downloads and thousands of stalled
// clients over HTTP.  None of it harms the server or the other connections.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <thread>

#include "hosts/server/net/qr_svg.h"
#include "tests/support/room_client.h"
#include "tests/support/server_fixture.h"

namespace kegel::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A default Answer, with status 0 and empty strings, is what Get returns when writing or reading
// fails, so a comparison with 200 or 404 then simply fails.
struct Answer {
  int status = 0;
  std::string type;
  std::string body;
  std::string location;
};

// One GET on a connection of its own, for `host` (empty: the server's own
// address and port; "-": none), from the loopback address `from`; status 0
// when no answer came.
Answer Get(unsigned short port, const std::string& target, const std::string& host = "",
           const std::string& from = "127.0.0.1") {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code error;
  stream.socket().open(tcp::v4(), error);
  if (!error) stream.socket().bind(tcp::endpoint(boost::asio::ip::make_address(from), 0));
  // This overload throws when the connection is refused; status 0 therefore covers only what goes
  // wrong after connecting.
  stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  http::request<http::empty_body> request(http::verb::get, target, 11);
  // With "-" the request goes out without a Host field, though HTTP/1.1 demands one; the hosts
  // test expects 421 for that.
  if (host != "-") {
    request.set(http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
  }
  http::write(stream, request, error);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!error) http::read(stream, buffer, response, error);
  if (error) return {};
  return {static_cast<int>(response.result_int()), std::string(response[http::field::content_type]),
          response.body(), std::string(response[http::field::location])};
}

TEST(ServerAttacks, HostileMessagesCloseOnlyTheirOwnConnection) {
  // The limits are low so that the cases surely pass them: the oversized message is 6 + 200 = 206
  // bytes against 64, and the floods are 200 messages against a rate of 20.
  TestServer server({"message-bytes=64", "message-rate=20", "speed=1000"});
  const std::string code = server.NewRoom();
  boost::asio::io_context io;
  RoomClient first(io);
  ASSERT_TRUE(first.Connect("127.0.0.1", server.Port(), "room=" + code));
  ASSERT_TRUE(RunUntil(
      io, [&] { return first.haveFrame; }, seconds(10)));

  struct Case {
    const char* what;
    std::function<void(RoomClient&)> send;
  };
  const Case cases[] = {
      {"oversized", [](RoomClient& c) { c.Send("1 key " + std::string(200, 'a')); }},
      {"a flood",
       [](RoomClient& c) {
         // Each of these messages is well formed by itself; only their number can be the reason
         // for closing.
         for (int i = 0; i < 200; ++i) c.Send("1 key space");
       }},
      {"a flood of pings", [](RoomClient& c) { c.Ping(200); }},
      {"binary", [](RoomClient& c) { c.SendBinary(std::string("\x01\x02\x03", 3)); }},
      {"another version", [](RoomClient& c) { c.Send("2 key space"); }},
      {"no such key", [](RoomClient& c) { c.Send("1 key nosuchkey"); }},
      {"no such seat", [](RoomClient& c) { c.Send("1 computer 9"); }},
      {"words after a key", [](RoomClient& c) { c.Send("1 key a b"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomClient hostile(io);
    // With watch=1 the page joins as a spectator and takes no seat, so the cases leave the first
    // page's seat alone.
    ASSERT_TRUE(hostile.Connect("127.0.0.1", server.Port(), "room=" + code + "&watch=1"));
    c.send(hostile);
    EXPECT_TRUE(RunUntil(
        io, [&] { return !hostile.Open(); }, seconds(5)));
  }
  // The first page is still there, and the room still hears it.
  EXPECT_TRUE(first.Open());
  ASSERT_TRUE(RunUntil(
      io, [&] { return first.question.rfind("question opening", 0) == 0; }, seconds(10)));
  // The count is taken before the key is sent. Taken afterwards, it could already include the new
  // question, and the wait below would run out although the room had answered.
  const std::uint64_t questions = first.questions;
  first.Key("space");
  EXPECT_TRUE(RunUntil(
      io, [&] { return first.questions > questions; }, seconds(10)))
      << first.question << " " << first.said.size()
      << (first.said.empty() ? "" : first.said.back());

  // A token of no seat is refused.
  RoomClient stranger(io);
  // The handshake itself succeeds here; the refusal comes over the open socket as one line,
  // followed by the close.
  ASSERT_TRUE(stranger.Connect("127.0.0.1", server.Port(),
                               "room=" + code + "&token=abcdefghjkmnpqrstuvwxyz234"));
  EXPECT_TRUE(RunUntil(
      io, [&] { return !stranger.Open(); }, seconds(5)));
  EXPECT_EQ(stranger.said, std::vector<std::string>{"1 error token"});

  // A page of another site may not open a room's socket.
  RoomClient elsewhere(io);
  // Unlike the wrong token, a foreign Origin makes the handshake itself fail, so there is no line
  // to read afterwards.
  EXPECT_FALSE(
      elsewhere.Connect("127.0.0.1", server.Port(), "room=" + code, "http://evil.example"));
  EXPECT_TRUE(first.Open());
}

TEST(ServerAttacks, TheFilesServedAreThePagesOnlyWithTheirTypes) {
  TestServer server;
  const auto page = server.Page();
  std::ofstream(page / "page.js") << "'use strict';\n";
  std::ofstream(page / "manifest.webmanifest") << "{}\n";
  std::ofstream(page / "service-worker.js") << "self;\n";
  // This file lies in the server's folder and not in the page's. Three targets below aim at it:
  // the plain "..", the same two dots percent-encoded, and a symbolic link placed among the page's
  // files.
  std::ofstream(server.Folder() / "secret.txt") << "secret\n";
  std::filesystem::create_symlink(server.Folder() / "secret.txt", page / "link.txt");
  // gone.js is never created, so the link has a served extension but no file behind it; folder.js
  // likewise has the extension but is a directory. Both must give 404.
  std::filesystem::create_symlink(page / "gone.js", page / "dangling.js");
  std::filesystem::create_directory(page / "folder.js");
  struct Case {
    const char* target;
    int status;
    const char* type;
  };
  const Case cases[] = {
      {"/", 200, "text/html; charset=utf-8"},
      {"/?room=abc", 200, "text/html; charset=utf-8"},
      {"/page.js", 200, "text/javascript; charset=utf-8"},
      {"/manifest.webmanifest", 200, "application/manifest+json"},
      {"/service-worker.js", 200, "text/javascript; charset=utf-8"},
      {"/../secret.txt", 404, nullptr},
      {"/%2e%2e/secret.txt", 404, nullptr},
      {"/link.txt", 404, nullptr},
      {"/dangling.js", 404, nullptr},
      {"/folder.js", 404, nullptr},
      {"/page.js%00.html", 404, nullptr},
      {"/nothing", 404, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Answer answer = Get(server.Port(), c.target);
    EXPECT_EQ(answer.status, c.status);
    // The 404 cases carry no type, and theirs is left unchecked.
    if (c.type != nullptr) {
      EXPECT_EQ(answer.type, c.type);
    }
    // This holds for the refusals too: as two of the targets contain the word themselves, an error
    // page that repeated the requested path would fail here as well.
    EXPECT_EQ(answer.body.find("secret"), std::string::npos);
  }
}

TEST(ServerAttacks, AFileRewrittenUnderRequestsIsServedAsItStoodOrRefusedAndTheServerStays) {
  TestServer server;
  const auto file = server.Page() / "kegelrace.wasm";
  // The two contents differ in letter and in length (1 MiB of a, 512 KiB of b), so a body put
  // together from both can be told from either.
  const std::string older(1 << 20, 'a');
  const std::string newer(1 << 19, 'b');
  std::ofstream(file, std::ios::binary) << older;
  std::atomic<bool> done{false};
  // From here to the join the test uses only EXPECT checks. A fatal ASSERT would return while the
  // thread is still joinable, and destroying such a std::thread ends the whole process.
  std::thread rebuild([&] {
    for (int i = 0; !done; ++i) {
      // Opening with trunc empties the file first, so a request can find it empty, partly written
      // or whole. The stream closes at the end of each round, which flushes the rest.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << (i % 2 == 0 ? newer : older);
    }
  });
  for (int i = 0; i < 200; ++i) {
    const Answer answer = Get(server.Port(), "/kegelrace.wasm");
    // A prefix is enough, since the file may have been half written: 4096 times b passes as the
    // start of newer, and an empty body passes as the start of both. Some a's followed by b's are
    // the start of neither.
    if (answer.status == 200) {
      // The file as it stood at one moment of its rewriting, never a mix.
      EXPECT_TRUE(older.starts_with(answer.body) || newer.starts_with(answer.body))
          << answer.body.size();
    } else {
      EXPECT_EQ(answer.status, 503);
    }
  }
  // The flag must be set before the join, as the rewriting loop has no other end.
  done = true;
  rebuild.join();
  EXPECT_EQ(Get(server.Port(), "/").status, 200);
}

TEST(ServerAttacks, StalledDownloadsTimeOutAndThousandsOfStalledClientsLeaveItServing) {
  TestServer server({"timeout=1", "connections=1000"});
  // At 16 MiB the file is far larger than what socket buffers usually take in, so the server's
  // sending comes to a halt when the client doesn't read.
  std::ofstream(server.Page() / "big.wasm", std::ios::binary) << std::string(16 << 20, 'x');
  boost::asio::io_context io;
  // Downloads that are never read.
  std::vector<tcp::socket> readers;
  for (int i = 0; i < 20; ++i) {
    readers.emplace_back(io);
    readers.back().connect(
        tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server.Port()));
    const std::string request =
        "GET /big.wasm HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n\r\n";
    boost::asio::write(readers.back(), boost::asio::buffer(request));
  }
  // Clients that send half a request and stop.
  std::vector<tcp::socket> stalled;
  // Ten thousand clients meet a limit of 1000 connections, so many of these connects or writes may
  // fail. The overloads with an error code keep such a failure, or running out of file
  // descriptors, from ending the test with an exception.
  for (int i = 0; i < 10000; ++i) {
    stalled.emplace_back(io);
    beast::error_code error;
    stalled.back().connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server.Port()),
                           error);
    // The eight bytes break off inside the request line, so the server can't answer yet and has to
    // wait for more.
    if (!error) boost::asio::write(stalled.back(), boost::asio::buffer("GET / HT", 8), error);
  }
  EXPECT_LE(server.Get().OpenConnections(), 1000u);
  // Once the stalled ones have timed out, a new page is served again.
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  // Both vectors still hold their sockets here, so the count can fall to zero only when the server
  // closes its own ends after the timeout of one second.
  while (server.Get().OpenConnections() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  EXPECT_EQ(server.Get().OpenConnections(), 0u);
  EXPECT_EQ(Get(server.Port(), "/").status, 200);
}

// A client of the server: the loopback address it connects from, and the
// X-Forwarded-For a proxy in front of the server sends for it (empty: none).
struct Client {
  std::string from;
  std::string forwarded;
};

// The address and the header are set before the caller connects, because both belong to the
// connection's start. The page is held by pointer, so that tests can keep several in a vector.
std::unique_ptr<RoomClient> PageOf(boost::asio::io_context& io, const Client& client) {
  auto page = std::make_unique<RoomClient>(io);
  page->from = client.from;
  if (!client.forwarded.empty()) page->headers = {{"X-Forwarded-For", client.forwarded}};
  return page;
}

TEST(ServerAttacks, CodesMissedByOneClientNeverKeepAnyoneFromTheirRoomOrSeatButGuessingIsSlow) {
  struct Case {
    const char* what;
    Client guesser;
    Client person;
  };
  // A proxy adds the address it sees at the end of the list. In the second case the guesser's list
  // ends with the person's address, so both count as one client whatever stands before it; in the
  // third they are two clients behind one proxy.
  const Case cases[] = {
      {"the guesser's own room", {"127.0.0.2", ""}, {"127.0.0.2", ""}},
      {"behind a trusted proxy, the guesser's own room",
       {"127.0.0.1", "192.0.2.1, 203.0.113.7"},
       {"127.0.0.1", "203.0.113.7"}},
      {"behind a trusted proxy, another client's room",
       {"127.0.0.1", "203.0.113.7"},
       {"127.0.0.1", "198.51.100.7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts a server of its own, so the misses of one case can't slow the next.
    TestServer server({"new-room-rate=5", "timeout=2", "trusted-proxies=127.0.0.1"});
    const std::string code = server.NewRoom();
    boost::asio::io_context io;
    auto first = PageOf(io, c.person);
    ASSERT_TRUE(first->Enter("127.0.0.1", server.Port(), "room=" + code)) << first->problem;
    ASSERT_EQ(first->seat, 1);
    const std::string token = first->token;
    first->Cut();
    // The first misses are answered at once, the ones after them only after
    // the timeout.
    for (int miss = 0; miss < 6; ++miss) {
      SCOPED_TRACE(miss);
      auto guess = PageOf(io, c.guesser);
      // Adding 2 gives six different codes, ending in 2 to 7, so no code is asked for twice.
      ASSERT_TRUE(guess->Connect("127.0.0.1", server.Port(),
                                 "room=zzzzzzzzzzz" + std::to_string(miss + 2)));
      // Only the sixth miss is timed: it must still be open after one second, half the timeout,
      // and close within the ten seconds that follow. The line it gets is the same as for the
      // quick ones.
      if (miss == 5) {
        EXPECT_FALSE(RunUntil(
            io, [&] { return !guess->Open(); }, milliseconds(1000)));
      }
      EXPECT_TRUE(RunUntil(
          io, [&] { return !guess->Open(); }, seconds(10)));
      EXPECT_EQ(guess->said, std::vector<std::string>{"1 error room"});
    }
    // The room's code and its seat's token still bring their people in.
    auto back = PageOf(io, c.person);
    // The token brings back seat 1, which Cut left; the page after it comes without a token and so
    // gets seat 2. In the first two cases both count as the same client as the guesser.
    ASSERT_TRUE(back->Enter("127.0.0.1", server.Port(), "room=" + code + "&token=" + token))
        << back->problem;
    EXPECT_EQ(back->seat, 1);
    auto second = PageOf(io, c.person);
    ASSERT_TRUE(second->Enter("127.0.0.1", server.Port(), "room=" + code)) << second->problem;
    EXPECT_EQ(second->seat, 2);
  }
}

// The short code a room tells a page as it joins.
std::string JoinCodeOf(const RoomClient& page) {
  // The prefix is seven characters long, so "1 join abc234" yields "abc234". Until the line has
  // come the result is empty, which is what the caller's wait polls for.
  for (const std::string& line : page.said) {
    if (line.rfind("1 join ", 0) == 0) return line.substr(7);
  }
  return "";
}

TEST(ServerAttacks, AShortCodeAndItsQrCodeLeadToTheRoomAndGuessingAtThemIsSlow) {
  // The probe server ends with the lambda and only its folder's path is kept, so the two servers
  // below can be started on the same folder, one after the other.
  const auto folder = [] {
    TestServer probe;
    return probe.Folder();
  }();
  std::string code;
  std::string shortCode;
  {
    // The inner block ends this server before another opens the folder; the two codes are declared
    // outside it because they're compared again afterwards.
    TestServer server({"new-room-rate=5", "timeout=2"}, folder);
    code = server.NewRoom();
    boost::asio::io_context io;
    RoomClient page(io);
    ASSERT_TRUE(page.Enter("127.0.0.1", server.Port(), "room=" + code)) << page.problem;
    ASSERT_TRUE(RunUntil(
        io, [&] { return !JoinCodeOf(page).empty(); }, seconds(10)));
    shortCode = JoinCodeOf(page);
    ASSERT_EQ(shortCode.size(), 6U);
    EXPECT_EQ(shortCode.find_first_of("01ilo"), std::string::npos) << shortCode;
    std::string upper = shortCode;
    // Digits stay as they are, so only the letters' case differs between the two spellings; both
    // must lead to the same room.
    for (char& letter : upper) letter = static_cast<char>(std::toupper(letter));
    for (const std::string& typed : {shortCode, upper}) {
      const Answer joined = Get(server.Port(), "/?join=" + typed);
      // Get doesn't follow redirects, which is why the 303 and its Location can be checked here.
      EXPECT_EQ(joined.status, 303) << typed;
      EXPECT_EQ(joined.location, "/?room=" + code) << typed;
    }
    const Answer picture = Get(server.Port(), "/invite.svg?join=" + shortCode);
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.type, "image/svg+xml");
    EXPECT_EQ(picture.body,
              QrSvg("http://127.0.0.1:" + std::to_string(server.Port()) + "/?join=" + shortCode));
    // Codes of no room: the first few answered at once, then each only after
    // the timeout; the room's own code still leads to it.
    for (int miss = 0; miss < 6; ++miss) {
      SCOPED_TRACE(miss);
      const auto asked = std::chrono::steady_clock::now();
      // Even misses ask for the room and odd ones for the picture. The timed sixth thus follows
      // three misses of the first kind and two of the second, so both kinds are exercised before
      // it.
      const Answer missed =
          Get(server.Port(), miss % 2 ? "/invite.svg?join=zzzzz" + std::to_string(miss + 2)
                                      : "/?join=zzzzz" + std::to_string(miss + 2));
      EXPECT_EQ(missed.status, 404);
      if (miss == 5) {
        // The bound lies half a second below the two seconds of the timeout, to leave room for
        // inexact timing.
        EXPECT_GE(std::chrono::steady_clock::now() - asked, milliseconds(1500));
      }
    }
    EXPECT_EQ(Get(server.Port(), "/?join=" + shortCode).location, "/?room=" + code);
  }
  // A restored room keeps its short code.
  TestServer again({}, folder);
  // This server has other settings and a port of its own; what it shares with the first is the
  // folder, so the codes must have come from there.
  EXPECT_EQ(Get(again.Port(), "/?join=" + shortCode).location, "/?room=" + code);
}

TEST(ServerAttacks, OneClientHoldsOnlyItsShareOfTheConnections) {
  // The room admits 100 spectators, so its own limit isn't the one met below.
  TestServer server({"connections=40", "connections-per-address=8", "timeout=2",
                     "trusted-proxies=127.0.0.1", "spectators=100"});
  const std::string code = server.NewRoom();
  boost::asio::io_context io;
  // More idle sockets from one address than the server has places.
  std::vector<tcp::socket> idle;
  for (int i = 0; i < 45; ++i) {
    idle.emplace_back(io);
    idle.back().open(tcp::v4());
    idle.back().bind(tcp::endpoint(boost::asio::ip::make_address("127.0.0.2"), 0));
    beast::error_code error;
    idle.back().connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server.Port()),
                        error);
  }
  EXPECT_EQ(Get(server.Port(), "/", "", "127.0.0.3").status, 200);
  // Eight idle sockets may stay, and the ninth allows for the request just answered, whose
  // connection may not be closed yet.
  EXPECT_LE(server.Get().OpenConnections(), 9u);

  struct Case {
    const char* what;
    const char* from;
    std::function<std::string(int)> forwarded;  // for each of its pages
    Client other;                               // another client, who still comes in
  };
  // In the second case all pages share the proxy's address, so they must be counted by the
  // forwarded one, or the other client would be shut out too. In the third the sender isn't a
  // listed proxy, so its ten different headers must still count as one client.
  const Case cases[] = {
      {"its own address", "127.0.0.4", [](int) { return std::string(); }, {"127.0.0.5", ""}},
      {"behind a trusted proxy",
       "127.0.0.1",
       [](int) { return std::string("203.0.113.5"); },
       {"127.0.0.1", "203.0.113.6"}},
      {"naming other clients, from no trusted proxy",
       "127.0.0.6",
       [](int i) { return "198.51.100." + std::to_string(i + 1); },
       {"127.0.0.1", "203.0.113.6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<RoomClient>> pages;
    int welcomed = 0;
    for (int i = 0; i < 10; ++i) {
      pages.push_back(PageOf(io, {c.from, c.forwarded(i)}));
      // Enter's result adds 1 for each page let in. The pages stay in the vector, since a
      // destroyed one would free its place for the next; of ten, eight get in.
      welcomed += pages.back()->Enter("127.0.0.1", server.Port(), "room=" + code + "&watch=1");
    }
    EXPECT_EQ(welcomed, 8);
    auto other = PageOf(io, c.other);
    EXPECT_TRUE(other->Enter("127.0.0.1", server.Port(), "room=" + code + "&watch=1"))
        << other->problem;
  }
  // Sockets that never ask for anything are closed after the timeout.
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  while (server.Get().OpenConnections() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  EXPECT_EQ(server.Get().OpenConnections(), 0u);
}

TEST(ServerAttacks, OnlyTheHostsTheServerIsKnownByAreServed) {
  TestServer local;
  TestServer named({"hosts=kegel.example,kegel.example:8443"});
  const std::string codes[] = {local.NewRoom(), named.NewRoom()};
  struct Case {
    const char* host;  // PORT: the server's port
    bool named;        // to the server with its hosts set
    bool served;
  };
  const Case cases[] = {
      {"127.0.0.1:PORT", false, true},
      {"localhost:PORT", false, true},
      {"LocalHost:PORT", false, true},
      {"127.0.0.1", false, false},
      {"127.0.0.1:1", false, false},
      {"rebound.example:PORT", false, false},
      {"127.0.0.1:PORT.rebound.example", false, false},
      {"kegel.example", true, true},
      {"kegel.example:8443", true, true},
      {"KEGEL.example", true, true},
      {"127.0.0.1:PORT", true, false},
      {"kegel.example.rebound.example", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    TestServer& server = c.named ? named : local;
    std::string host = c.host;
    if (const std::size_t at = host.find("PORT"); at != std::string::npos) {
      host.replace(at, 4, std::to_string(server.Port()));
    }
    const Answer answer = Get(server.Port(), "/", host);
    EXPECT_EQ(answer.status, c.served ? 200 : 421);
    // The page of a site whose name has been pointed at this server sends
    // that name as its origin too.
    boost::asio::io_context io;
    RoomClient page(io);
    page.headers = {{"Host", host}};
    // A spectator has seat 0, so this demands both entry and that no seat was given.
    const bool entered =
        page.Enter("127.0.0.1", server.Port(), "room=" + codes[c.named ? 1 : 0] + "&watch=1") &&
        page.seat == 0;
    EXPECT_EQ(entered, c.served) << page.problem;
    RoomClient rebound(io);
    // Origin and Host agree here, so comparing the two can't refuse the page; only the check of
    // the host's name can.
    rebound.headers = {{"Host", host}, {"Origin", "http://" + host}};
    EXPECT_EQ(rebound.Connect("127.0.0.1", server.Port(), "room=" + codes[c.named ? 1 : 0]),
              c.served);
  }
  EXPECT_EQ(Get(local.Port(), "/", "-").status, 421);
}

}  // namespace
}  // namespace kegel::testing
