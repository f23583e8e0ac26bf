#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// The help a front end shows over the picture: the keys of the game, then
// those of the front end itself, in Dutch as the game speaks.
struct HelpLine {
  std::string_view keys;
  std::string_view meaning;
};

struct HelpSection {
  std::string_view title;
  std::vector<HelpLine> lines;
};

enum class FrontEnd { kWindow, kPage };

std::vector<HelpSection> HelpSections(FrontEnd frontEnd);

// The same as text: each section its title on a line, then a line
// "KEYS<tab>MEANING" for each key; a blank line between two sections.
std::string HelpText(FrontEnd frontEnd);

}  // namespace kegel
