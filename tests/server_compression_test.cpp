// The page's files go compressed, from the copies the build makes beside
// them, to the browsers that ask for it, and as they are to the others.
#include <gtest/gtest.h>
#include <zlib.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>

#include "tests/support/server_fixture.h"

namespace kegel {
namespace {

namespace http = boost::beast::http;

std::string Gzip(const std::string& data) {
  z_stream stream{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own; inflateInit2 below needs the same sum to read them.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // The buffer holds the largest possible result, so one call with Z_FINISH completes the stream;
  // total_out then gives the true length to cut it to.
  std::string out(deflateBound(&stream, data.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string Gunzip(const std::string& data) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string out;
  char block[65536];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  int result = Z_OK;
  // The unpacked size isn't known beforehand, so the output is gathered in blocks of up to 64 KiB.
  // Damaged or cut-off data ends the loop with another code than Z_STREAM_END, and the check after
  // it fails.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(block);
    stream.avail_out = sizeof block;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(block, sizeof block - stream.avail_out);
  }
  EXPECT_EQ(result, Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

http::response<http::string_body> Fetch(unsigned short port, const std::string& target,
                                        const std::string& accepted) {
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  // An empty string sends no Accept-Encoding at all, which is a case of its own. The body is
  // returned as it was sent, still compressed if the server compressed it.
  if (!accepted.empty()) request.set(http::field::accept_encoding, accepted);
  http::write(stream, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  return response;
}

TEST(ServerCompression, EachRequestGetsTheEncodingItAsksForAndTheFileItNames) {
  testing::TestServer server;
  std::string program;
  // The names repeat every 97 lines, which makes the text compress to far less than the fifth
  // demanded at the end.
  for (int i = 0; i < 20000; ++i) program += "function f" + std::to_string(i % 97) + "() {}\n";
  std::ofstream(server.Page() / "kegelrace.js", std::ios::binary) << program;
  std::ofstream(server.Page() / "kegelrace.js.gz", std::ios::binary) << Gzip(program);
  // A copy older than its file is of an earlier build: never served.
  std::ofstream(server.Page() / "stale.js", std::ios::binary) << program;
  std::ofstream(server.Page() / "stale.js.gz", std::ios::binary) << Gzip("old");
  // The two files are written right after one another and could bear nearly equal times, so the
  // copy is set back a whole hour. If it were served, its "old" would not match the file.
  std::filesystem::last_write_time(
      server.Page() / "stale.js.gz",
      std::filesystem::last_write_time(server.Page() / "stale.js") - std::chrono::hours(1));
  struct Case {
    const char* target;
    const char* accepted;
    const char* encoding;
  };
  // Encoding names count in any case of letters, a weight of zero refuses gzip, and a refusal by
  // name outweighs the star beside it.
  const Case cases[] = {
      {"/kegelrace.js", "gzip, deflate, br", "gzip"},
      {"/kegelrace.js", "br;q=1.0, GZIP;q=0.5", "gzip"},
      {"/kegelrace.js", "*", "gzip"},
      {"/kegelrace.js", "", ""},
      {"/kegelrace.js", "identity", ""},
      {"/kegelrace.js", "gzip;q=0", ""},
      {"/kegelrace.js", "*, gzip;q=0.000", ""},
      {"/stale.js", "gzip", ""},
      {"/index.html", "gzip", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " with '" + c.accepted + "'");
    const auto response = Fetch(server.Port(), c.target, c.accepted);
    ASSERT_EQ(response.result(), http::status::ok);
    EXPECT_EQ(response[http::field::content_encoding], c.encoding);
    // The plain answers must carry Vary too, or a cache could hand one browser's encoding to
    // another that didn't ask for it.
    EXPECT_EQ(response[http::field::vary], "Accept-Encoding");
    // The type is that of the file named, even when the bytes come from its compressed copy.
    EXPECT_EQ(response[http::field::content_type], std::string(c.target) == "/index.html"
                                                       ? "text/html; charset=utf-8"
                                                       : "text/javascript; charset=utf-8");
    std::ifstream file(server.Page() / std::string(c.target).substr(1), std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    const std::string body =
        std::string(c.encoding) == "gzip" ? Gunzip(response.body()) : response.body();
    EXPECT_EQ(body, original);
    if (std::string(c.encoding) == "gzip") {
      // Matching text alone wouldn't show that anything was saved; this checks the size actually
      // sent.
      EXPECT_LT(response.body().size(), original.size() / 5);
    }
  }
}

}  // namespace
}  // namespace kegel
