#pragma once

#include <algorithm>
#include <cstdlib>

namespace kavlon {

// Where a line walk steps when its error term sits exactly on a threshold:
// along one axis only (the live charts' lines, ChartCanvas::LineTo), or
// diagonally along both (the evaluation's lines behind the traces).
enum class LineTies { Straight, Diagonal };

// Whether the walk ends on the end pixel or one step before it (so that a
// polyline's joints are visited once, and a line to its own start not at all).
enum class LineEnd { LeftOut, Included };

// The one Bresenham walk of the charts, over all octants: calls
// visit(x, y, stepX, stepY) for every pixel from (x0, y0) towards (x1, y1),
// in order, where stepX and stepY (-1, 0 or 1) are the step that led to the
// pixel, both 0 for the start pixel. Every step moves, so a line visits
// max(|x1 - x0|, |y1 - y0|) pixels, one more with the end included.
template <typename Visit>
void WalkLine(int x0, int y0, int x1, int y1, LineEnd end, LineTies ties, Visit &&visit)
{
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    const bool diagonal = ties == LineTies::Diagonal;
    const int pixels = std::max(dx, dy) + (end == LineEnd::Included ? 1 : 0);
    int err = dx - dy;
    int x = x0;
    int y = y0;
    int stepX = 0;
    int stepY = 0;
    for (int k = 0; k < pixels; ++k) {
        visit(x, y, stepX, stepY);
        const int e2 = 2 * err;
        stepX = 0;
        stepY = 0;
        if (diagonal ? e2 >= -dy : e2 > -dy) {
            err -= dy;
            x += sx;
            stepX = sx;
        }
        if (diagonal ? e2 <= dx : e2 < dx) {
            err += dx;
            y += sy;
            stepY = sy;
        }
    }
}

} // namespace kavlon
