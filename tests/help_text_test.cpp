#include "hostkit/help/help_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kegel {
namespace {

// The help of each front end: the game's keys first, then its own, every key
// with a meaning; the text form is what the page reads, line by line.
TEST(HelpText, EachFrontEndShowsTheGamesKeysThenItsOwn) {
  struct Case {
    FrontEnd frontEnd;
    std::string_view ownTitle;
    std::string_view ownKey;
  };
  for (const Case& c :
       {Case{FrontEnd::kWindow, "Toetsen van het venster", "F11"},
        Case{FrontEnd::kPage, "Toetsen en knoppen van de pagina", "tik op het beeld"}}) {
    const auto sections = HelpSections(c.frontEnd);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].title, "Toetsen van het spel");
    EXPECT_EQ(sections[1].title, c.ownTitle);
    std::istringstream text(HelpText(c.frontEnd));
    std::string line;
    int keys = 0;
    bool ownKeyShown = false;
    while (std::getline(text, line)) {
      const auto tab = line.find('\t');
      if (tab == std::string::npos) continue;
      ++keys;
      EXPECT_GT(tab, 0u) << line;
      EXPECT_LT(tab + 1, line.size()) << line;
      EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
      ownKeyShown = ownKeyShown || line.substr(0, tab) == c.ownKey;
    }
    EXPECT_EQ(keys, static_cast<int>(sections[0].lines.size() + sections[1].lines.size()));
    EXPECT_TRUE(ownKeyShown);
    EXPECT_NE(HelpText(c.frontEnd).find("\n\nToetsen"), std::string::npos);
  }
}

}  // namespace
}  // namespace kegel
