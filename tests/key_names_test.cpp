#include "hostkit/input/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kegel {
namespace {

// The page takes its key words from this list, so each must give the key
// the program itself reads for it, and no word may stand for two keys.
TEST(KeyNames, EveryListedWordIsTheKeyTheProgramReadsForIt) {
  std::set<std::string> words;
  for (const NamedKey& named : NamedKeys()) {
    EXPECT_EQ(KeyFromName(named.name), named.key) << named.name;
    EXPECT_TRUE(words.insert(named.name).second) << named.name;
  }
  EXPECT_TRUE(words.contains("f10") && words.contains("esc") && words.contains("left"));
}

}  // namespace
}  // namespace kegel
