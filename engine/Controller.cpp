/*
 * Performs the discrete PID step once, as a template over L, whose Limit does every clamping.
 * ControllerStep uses SignalLimits and LinearControllerStep uses NoSignalLimits.
 */
#include "engine/Controller.h"

namespace kavlon {

namespace {

template <typename L> void ControllerStepOf(LoopState &s)
{
    Real e = (s.w - s.x) / 8;
    if (s.TotKOn)
        e = L::Limit(e - s.CompSignal, -100, 100);

    const Real c = s.Kr > 0 ? s.Kr : Real{1};
    s.yp = s.Kr * e;
    if (s.Tn > 0)
        s.yi = s.yi + (c / s.Tn) * (e + s.PrevError) / 2;
    else
        s.yi = 0;
    s.yd = -c * s.Tv * (s.x - s.PrevX) / 8;

    s.yp = L::Limit(s.yp, -100, 200);
    s.yi = L::Limit(s.yi, 0, 100);
    s.yd = L::Limit(s.yd, -100, 100);

    // For example, yp 80, yi 40 and yd 0 add up to 120, so yi becomes 100 - 80 = 20.
    if (s.ARWUOn && s.Tn > 0) {
        if ((s.yp + s.yi) + s.yd > 100)
            s.yi = 100 - (s.yp + s.yd);
        if ((s.yp + s.yi) + s.yd < 0)
            s.yi = -(s.yp + s.yd);
    }

    if (!s.HandMode)
        s.y = (s.yp + s.yi) + s.yd;
    s.y = L::Limit(s.y, 0, 100);

    // Stored last, so the next step's trapezoid and difference use this step's e and x.
    s.PrevError = e;
    s.PrevX = s.x;
    s.PlantSignal = s.y;
}

} // namespace

void ControllerStep(LoopState &s) { ControllerStepOf<SignalLimits>(s); }

void LinearControllerStep(LoopState &s) { ControllerStepOf<NoSignalLimits>(s); }

} // namespace kavlon
