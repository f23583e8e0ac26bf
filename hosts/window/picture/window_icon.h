#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

namespace kegel {

// The window's icon: the same picture as the installed icons, made at build
// time from the title screen (tools/iconmaker.cpp), 0xFFRRGGBB row by row.
inline constexpr int kWindowIconSize = 64;
extern const std::array<std::uint32_t, kWindowIconSize * kWindowIconSize> kWindowIcon;

// Gives `window` that icon.
void SetWindowIcon(SDL_Window* window);

}  // namespace kegel
