#pragma once

#include <cstdint>

namespace kavlon {

// The named colours of the charts and their documents, 0x00BBGGRR.
inline constexpr std::uint32_t White = 0xFFFFFF;
inline constexpr std::uint32_t Black = 0x000000;
inline constexpr std::uint32_t Red = 0x0000FF;
inline constexpr std::uint32_t Blue = 0xFF0000;

// Pen styles by their numbers; Clear stands for "no pattern" in DrawCurve.
enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Clear = 5 };

} // namespace kavlon
