#pragma once

#include <string>

#include "pc/asking.h"

namespace kegel {

// A question as the control protocol's `asking` writes it: KIND SEAT KEYS,
// the keys by their names and comma-separated, then "any" when any other key
// answers too, "text" for a typed line, "-" when no key means anything (no
// key wait).  For example "throw 1 k,K,f10,any".
std::string AskingText(const Question& question);

}  // namespace kegel
