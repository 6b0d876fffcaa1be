#pragma once

#include "analysis/StepResponse.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavlon {

// Where the tangent construction of a step test goes over the plant chart,
// free of any toolkit, as pupils draw it on a printout: the lines x = x0 and
// x = x-infinity, the inflection tangent from where it meets x0 (ta) to where
// it meets x-infinity (tb), and Tu (t0 .. ta) and Tg (ta .. tb) marked as
// intervals along the time axis; while the test records, the tangent so far
// and a note with the seconds recorded. The window paints these marks with
// its painter, the browser page on its overlay canvas, both clipped to the
// plot and never into the chart itself.

enum class ConstructionPen { Solid, Dash, Dot };

// One mark, in the order it is drawn: a line from (x1, y1) to (x2, y2) with a
// pen `width` pixels wide, or a text whose baseline starts at (x1, y1) - or,
// centred, is centred on x1.
struct ConstructionMark {
    enum class Kind { Line, Text, CentredText };
    Kind kind{Kind::Line};
    double x1{0};
    double y1{0};
    double x2{0};
    double y2{0};
    int width{1};
    ConstructionPen pen{ConstructionPen::Solid};
    std::string text;
};

// The plot (its edges are inside it) and where the chart's samples are: the
// column of the newest sample, its tick, and the pixels per sample; `ratio`
// is the charts' pixels per point; rowOf places a value of x on the chart.
struct ConstructionPlace {
    int left{0};
    int top{0};
    int right{0};
    int bottom{0};
    int newestColumn{0};
    std::int32_t newestTick{0};
    Real pxPerSample{1};
    double ratio{1};
    std::function<double(Real)> rowOf;
};

// The recording note's box: its top left corner and the room around the
// text, which the front end measures in its chart font; the frame is `frame`
// pixels wide inside the box.
struct ConstructionNote {
    bool shown{false};
    int left{0};
    int top{0};
    int padWidth{0};
    int padHeight{0};
    int frame{1};
};

struct StepConstruction {
    std::vector<ConstructionMark> marks;
    ConstructionNote note;
};

StepConstruction StepTestConstruction(const StepIdentification &id, bool recording,
                                      const ConstructionPlace &place);

// The construction's colour (0xRRGGBB) and the note box's fill: dark violet
// on white, a light violet on black, apart from every trace colour.
std::uint32_t ConstructionRgb(bool onBlack);
std::uint32_t ConstructionNoteRgb(bool onBlack);

} // namespace kavlon
