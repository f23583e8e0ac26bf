#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kegel {

// `text` as a QR code in an SVG picture: dark modules on white, with the
// quiet zone around them that readers need; nothing when it does not fit.
std::optional<std::string> QrSvg(std::string_view text);

}  // namespace kegel
