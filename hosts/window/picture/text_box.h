#pragma once

#include <string>
#include <vector>

#include "hostkit/display/renderer.h"

namespace kegel {

// Draws `lines` (code page 437 text) in a box in the middle of `image`, over
// what it shows, in the character set of the image's own text, white on dark
// blue with a margin of one character.  A line too long for the image is
// wrapped at its blanks; what does not fit below is left out.
void DrawTextBox(RgbImage& image, const std::vector<std::string>& lines);

// `lines` wrapped at blanks to at most `columns` characters each (a word
// longer than that is cut).
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, std::size_t columns);

}  // namespace kegel
