#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kegel {

// The key a protocol key name stands for ("a", "enter", "f10", "code:65",
// "scan:68" ...), as the keyboard queue holds it.
std::optional<std::string> KeyFromName(std::string_view name);

}  // namespace kegel
