#pragma once

#include <array>
#include <string_view>

namespace kegel {

// One part of the title in block letters: four text rows, printed as they
// stand.  The letter bodies fill rows 2 to 4; row 1 holds only the tops of the
// capital and the tall letters.
using BannerPart = std::array<std::string_view, 4>;

// "Kegelrace" in four parts for the four corners of the title screen: "Ke" top
// left, "ge" top right (rows 2 to 4 only, so nothing of it reaches row 1), "lr"
// bottom left and "ace" bottom right.
inline constexpr std::array<BannerPart, 4> TitleBanner = {{
    {
        "██  ▄█▀",
        "██▄█▀   ▄█▀▀█▄",
        "██▀█▄   ██▀▀▀▀",
        "██  ▀█▄ ▀█▄▄▄▀",
    },
    {
        "",
        "▄█▀▀██ ▄█▀▀█▄",
        "▀█▄▄██ ██▀▀▀▀",
        "▄▄▄▄█▀ ▀█▄▄▄▀",
    },
    {
        "██",
        "██  ██▄█▀▀",
        "██  ██",
        "▀█▄ ██",
    },
    {
        "",
        " ▀▀▀█▄ ▄█▀▀█▄ ▄█▀▀█▄",
        "▄█▀▀██ ██     ██▀▀▀▀",
        "▀█▄▄██ ▀█▄▄█▀ ▀█▄▄▄▀",
    },
}};

}  // namespace kegel
