#pragma once

#include <string>
#include <string_view>

namespace kegel {

// The first item of a typed line: leading blanks, tabs and line feeds are
// skipped; a double quote starts an item that runs to the next double quote
// (or the end); otherwise the item runs to the first comma (or the end),
// trailing blanks included.
std::string FirstLineItem(std::string_view line);

}  // namespace kegel
