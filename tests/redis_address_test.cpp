/*
 * Feeds ParseRedisAddress a table of URLs and checks the host, port and database it reads, or that
 * it refuses the URL and quotes it in the reason. A missing port becomes 6379 and a missing
 * database 0, and the brackets around an IPv6 host are dropped.
 */
#include <gtest/gtest.h>

#include "hosts/server/store/redis_link.h"

namespace kegel {
namespace {

TEST(RedisAddress, ReadsHostPortAndDatabaseAndRefusesAnythingElse) {
  struct Case {
    const char* url;
    bool valid;
    const char* host;
    int port;
    int database;
  };
  const Case cases[] = {
      {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, 0},
      {"redis://redis.example.org/3", true, "redis.example.org", 6379, 3},
      {"redis://[::1]:7000/1", true, "::1", 7000, 1},
      {"redis://[::1]", true, "::1", 6379, 0},
      {"redis://", false, "", 0, 0},
      {"redis://host:0", false, "", 0, 0},
      {"redis://host:65536", false, "", 0, 0},
      {"redis://host:80x", false, "", 0, 0},
      {"redis://host/-1", false, "", 0, 0},
      {"redis://host/", false, "", 0, 0},
      {"redis://[::1", false, "", 0, 0},
      {"redis://[::1]x", false, "", 0, 0},
      {"http://host:6379", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto address = ParseRedisAddress(c.url);
    ASSERT_EQ(static_cast<bool>(address), c.valid);
    // A refused URL has no address to look into, so the case ends here and its host, port and
    // database are only fillers.
    if (!c.valid) {
      EXPECT_NE(address.Why().find(c.url), std::string::npos);
      continue;
    }
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->database, c.database);
  }
}

}  // namespace
}  // namespace kegel
