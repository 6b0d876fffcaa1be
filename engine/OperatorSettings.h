#pragma once

#include "engine/LoopState.h"

namespace kavlon {

// What of the loop the operator sets between ticks: the values of the control
// panel and the flags of its switches. The step segments, the measured data's
// event column and the window's markers all ask the same question of a
// command: did it change any of this? A command that leaves all of it as it
// was (a click at a limit, a radio button already on, the option of a plant
// that has none) is no change of the loop and ends no running segment.
struct OperatorSettings {
    Real w{0};
    Real Z{0};
    Real y{0};
    Real Kr{0};
    Real Tn{0};
    Real Tv{0};
    bool HandMode{false};
    bool ARWUOn{false};
    bool TotKOn{false};
    bool StrKOn{false};

    static constexpr OperatorSettings Of(const LoopState &s)
    {
        return {s.w, s.Z, s.y, s.Kr, s.Tn, s.Tv, s.HandMode, s.ARWUOn, s.TotKOn, s.StrKOn};
    }

    // Puts these settings into `s`, leaving the rest of the loop as it is.
    constexpr void ApplyTo(LoopState &s) const
    {
        s.w = w;
        s.Z = Z;
        s.y = y;
        s.Kr = Kr;
        s.Tn = Tn;
        s.Tv = Tv;
        s.HandMode = HandMode;
        s.ARWUOn = ARWUOn;
        s.TotKOn = TotKOn;
        s.StrKOn = StrKOn;
    }

    bool operator==(const OperatorSettings &) const = default;
};

// Whether a change between ticks acted on the loop: a value or a flag the
// engine reads differs.
constexpr bool ActsOnLoop(const LoopState &before, const LoopState &after)
{
    return !(OperatorSettings::Of(before) == OperatorSettings::Of(after));
}

} // namespace kavlon
