// What a message shows of a word it quotes from a file.
#include "os/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace kegel {
namespace {

TEST(Printable, ControlCharactersAreEscapedAndTextStaysAsItIs) {
  struct Case {
    std::string word;
    std::string shown;
  } cases[] = {
      {"hercules", "hercules"},
      {"", ""},
      {"kle\xc3\xbcr", "kle\xc3\xbcr"},    // UTF-8 text
      {"\x1b]0;x\x07", "\\x1b]0;x\\x07"},  // sets a terminal's title
      {"a\tb\r\nc\x7f", "a\\tb\\r\\nc\\x7f"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 control in UTF-8
      {"\x9b"
       "2J",
       "\\x9b2J"},  // a stray byte
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xe2\x82", "\\xe2\\x82"},           // a sequence cut short
      {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong form
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xf0\x9f\x8e\xb2", "\xf0\x9f\x8e\xb2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.word), c.shown) << c.word;
}

TEST(Printable, ALongWordIsCutAfterItsFirstCharacters) {
  const std::string most(kMostShownCharacters, 'a');
  EXPECT_EQ(Printable(most), most);
  EXPECT_EQ(Printable(most + "b"), most + "...");
  EXPECT_EQ(Printable(std::string(10 << 20, 'x')), std::string(kMostShownCharacters, 'x') + "...");
  // Characters are counted, not bytes, and an escape is one character.
  std::string escapes;
  for (std::size_t i = 0; i < kMostShownCharacters + 5; ++i) escapes += "\x01";
  std::string shown;
  for (std::size_t i = 0; i < kMostShownCharacters; ++i) shown += "\\x01";
  EXPECT_EQ(Printable(escapes), shown + "...");
  std::string umlauts;
  for (std::size_t i = 0; i < kMostShownCharacters; ++i) umlauts += "\xc3\xbc";
  EXPECT_EQ(Printable(umlauts), umlauts);
}

}  // namespace
}  // namespace kegel
