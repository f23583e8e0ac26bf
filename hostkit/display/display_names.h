#pragma once

#include <optional>
#include <string_view>

#include "pc/screen/video_frame.h"

namespace kegel {

// The names of the display adapters and phosphors as the command line and
// the settings file spell them.
std::optional<Adapter> AdapterNamed(std::string_view name);
std::optional<Phosphor> PhosphorNamed(std::string_view name);
std::string_view NameOf(Adapter adapter);
std::string_view NameOf(Phosphor phosphor);

// The phosphor after `phosphor` when a player cycles through them.
Phosphor NextPhosphor(Phosphor phosphor);

}  // namespace kegel
