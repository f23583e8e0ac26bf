#include "hosts/terminal/terminal_locale.h"

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace kegel {

bool NamesNoCharacterSet(const char* all, const char* ctype, const char* lang) {
  std::string_view name;
  for (const char* given : {all, ctype, lang}) {
    if (given != nullptr && *given != '\0') {
      name = given;
      break;
    }
  }
  return name.empty() || name == "C" || name == "POSIX";
}

void TakeTheTerminalsCharacters() {
  if (NamesNoCharacterSet(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")) &&
      std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    return;
  }
  // Reached also when C.UTF-8 is not installed here: setlocale() then gives null and changes
  // nothing.
  std::setlocale(LC_CTYPE, "");
}

}  // namespace kegel
