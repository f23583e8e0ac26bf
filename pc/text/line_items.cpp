/*
 * Copies the first item out of a line; when no closing quote or comma is found, substr runs to the
 * end.
 */
#include "pc/text/line_items.h"

namespace kegel {

std::string FirstLineItem(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    return std::string(line.substr(0, line.find('"')));
  }
  return std::string(line.substr(0, line.find(',')));
}

}  // namespace kegel
