#pragma once

#include <optional>
#include <string_view>

namespace kegel {

// A number written out in full, as on the command line or in a control
// command: the whole word must be one finite decimal number ("3", "-0.5",
// "1e3"); nothing otherwise.
std::optional<double> ParsePlainNumber(std::string_view word);

}  // namespace kegel
