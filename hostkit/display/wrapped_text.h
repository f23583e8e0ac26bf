#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// `text` in lines of at most `width` characters (UTF-8), broken between
// words; a word longer than a line is broken inside itself.  Spaces at the
// breaks are left out.
std::vector<std::string> WrappedLines(std::string_view text, int width);

}  // namespace kegel
