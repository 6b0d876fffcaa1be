#include "charts/StepTestGeometry.h"

#include "charts/OCurve.h"
#include "charts/StepTestWords.h"

#include <algorithm>

namespace kavlon {

std::uint32_t ConstructionRgb(bool onBlack) { return onBlack ? 0xE678FFu : 0x8C00A0u; }

std::uint32_t ConstructionNoteRgb(bool onBlack) { return onBlack ? 0x280032u : 0xFAEBFFu; }

StepConstruction StepTestConstruction(const StepIdentification &id, bool recording,
                                      const ConstructionPlace &place)
{
    namespace t = step_test_texts;
    StepConstruction out;
    // A time on the loop's clock as a pixel column: the samples are
    // pxPerSample apart, counted back from the newest one.
    const auto column = [&](Real time) {
        return static_cast<double>(place.newestColumn)
               - static_cast<double>((static_cast<Real>(place.newestTick) - time)
                                     * place.pxPerSample);
    };
    // Sizes in chart points, drawn at the ratio of the charts' pixels.
    const auto pt = [&place](int points) { return PointsToPixels(points, place.ratio); };
    const auto line = [&](double x1, double y1, double x2, double y2, int width,
                          ConstructionPen pen) {
        out.marks.push_back({ConstructionMark::Kind::Line, x1, y1, x2, y2, width, pen, {}});
    };
    const auto text = [&](ConstructionMark::Kind kind, double x, double y, std::string_view words) {
        out.marks.push_back({kind, x, y, x, y, 1, ConstructionPen::Solid, std::string(words)});
    };

    const double left = column(static_cast<Real>(id.t0));
    const double right = place.right;
    const Real tEnd = static_cast<Real>(id.t0 + id.seconds);
    const auto horizontal = [&](Real value, std::string_view label) {
        const double y = place.rowOf(value);
        line(left, y, right, y, pt(1), ConstructionPen::Dash);
        text(ConstructionMark::Kind::Text, std::max<double>(left, place.left) + pt(3), y - pt(3),
             label);
    };
    horizontal(id.x0, t::X0Mark);
    if (id.settled)
        horizontal(id.xEnd, t::XEndMark);

    if (id.slope && id.ta && id.inflection) {
        // The tangent from ta at x0 to tb at x-infinity, or on to the last
        // sample while there is no x-infinity.
        const Real tTo = id.tb ? *id.tb : tEnd;
        const Real xTo = id.tb ? id.xEnd : *id.xInflection + *id.slope * (tTo - *id.inflection);
        line(column(*id.ta), place.rowOf(id.x0), column(tTo), place.rowOf(xTo), pt(2),
             ConstructionPen::Solid);

        // Tu and Tg along the time axis (the line x = 0), just above it.
        const double axisY = place.rowOf(0) - pt(10);
        const auto interval = [&](Real from, Real to, std::string_view label) {
            const double a = column(from), b = column(to);
            line(a, place.top, a, place.bottom, pt(1), ConstructionPen::Dot);
            line(b, place.top, b, place.bottom, pt(1), ConstructionPen::Dot);
            line(a, axisY, b, axisY, pt(2), ConstructionPen::Solid);
            line(a, axisY - pt(4), a, axisY + pt(4), pt(2), ConstructionPen::Solid);
            line(b, axisY - pt(4), b, axisY + pt(4), pt(2), ConstructionPen::Solid);
            text(ConstructionMark::Kind::CentredText, (a + b) / 2, axisY - pt(4), label);
        };
        if (id.Tu)
            interval(static_cast<Real>(id.t0), *id.ta, t::TuMark);
        if (id.Tg)
            interval(*id.ta, *id.tb, t::TgMark);
    }

    if (recording)
        out.note = {true, place.left + pt(4), place.top + pt(4), pt(8), pt(4), pt(1)};
    return out;
}

} // namespace kavlon
