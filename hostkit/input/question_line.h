#pragma once

#include <string>

#include "pc/asking.h"

namespace kegel {

// The question as one line "KIND SEAT KEYS": the kind's word, the seat (0 for
// the table), and the keys it takes as key names separated by commas, then
// "any" when any other key answers too and "text" for a typed line ("-" when
// it takes none).  For example "throw 1 k,f10,any" or "name 2 text".
std::string QuestionLine(const Question& question);

}  // namespace kegel
