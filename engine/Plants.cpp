/*
 * Simulates the loop's plants one tick at a time on a LoopState. Each plant step takes PlantSignal
 * plus Z/8 through lag chains, delay lines or an integrator, and ends in MeasureOf, which sets
 * PlantOutput and x. Every block is a template over a limit policy, so the same equations run with
 * SignalLimits for the running loop and with NoSignalLimits for LinearPlantStep. PlantStepOf picks
 * the plant by PlantIndex, and SimulationStep runs ControllerStep before it on the same state.
 */
#include "engine/Plants.h"

#include "engine/Controller.h"

#include <cmath>

namespace kavlon {

Real LagStep(Real input, Real T, Real &state)
{
    // The result lies between the old state and the input: with T = 7, state 0 and input 100 it is
    // 100/8 = 12.5, and T = 0 passes the input straight through.
    const Real out = (input + T * state) / (T + 1);
    state = out;
    return out;
}

namespace {

template <typename L> void PT3ChainOf(LoopState &s)
{
    Real r = LagStep(s.PlantSignal, 7, s.LagState1);
    r = LagStep(r, 9, s.LagState2);
    r = LagStep(r, 12, s.LagState3);
    s.PlantSignal = L::Limit(r, 0, 100);
}

template <typename L> void PT2ChainOf(LoopState &s)
{
    Real r = LagStep(s.PlantSignal, 5, s.LagState1);
    r = LagStep(r, 10, s.LagState2);
    s.PlantSignal = L::Limit(r, 0, 100);
}

template <typename L> void DisturbanceInputOf(LoopState &s)
{
    // Dividing by 8 brings Z from -200..200 onto the plant's 0..100 scale as -25..25; for example,
    // PlantSignal 40 with Z = 80 gives 50.
    s.PlantSignal = L::Limit(s.PlantSignal + s.Z / 8, 0, 100);
}

template <typename L> void MeasureOf(LoopState &s)
{
    s.PlantOutput = s.PlantSignal;
    s.x = L::Limit(8 * s.PlantOutput, 0, 800);
}

template <typename L> void CompensationModelStepOf(LoopState &s, Real T1, Real T2, Real N)
{
    // N is rounded to a whole entry count, and the line returns the model output of n - 2 ticks
    // before; N = 20 gives 18 ticks, so CompSignal is the model now minus the model 18 ticks ago.
    const int n = static_cast<int>(std::lrint(N));
    Real m = LagStep(s.PlantSignal, T1, s.LagState1);
    m = LagStep(m, T2, s.LagState2);
    m = L::Limit(m, 0, 100);
    const Real d = DelayLineStep(s.ModelDelayLine, n, m);
    s.CompSignal = m - d;
}

template <typename L> void PlantAStepOf(LoopState &s)
{
    DisturbanceInputOf<L>(s);
    PT3ChainOf<L>(s);
    MeasureOf<L>(s);
}

template <typename L> void PlantBStepOf(LoopState &s)
{
    DisturbanceInputOf<L>(s);
    PT3ChainOf<L>(s);
    // Thirty entries delay the PT3 output by 28 ticks; after a reset x stays 0 until the first
    // value comes out.
    s.PlantSignal = DelayLineStep(s.DelayLine, 30, s.PlantSignal);
    MeasureOf<L>(s);
}

template <typename L> void PlantCStepOf(LoopState &s)
{
    const Real v = L::Limit(s.PlantSignal + s.Z / 8, 0, 100);

    // Shifting from entry 20 down to 2 before writing entry 1 moves each value before it is
    // overwritten; entry 20 then holds w of 19 ticks ago, and the mean changes by the entering
    // minus the leaving value over 19.
    for (int i = 20; i >= 2; --i)
        s.SetPointHistory[i] = s.SetPointHistory[i - 1];
    s.SetPointHistory[1] = s.w;
    s.SetPointMean = s.SetPointMean + (s.SetPointHistory[1] - s.SetPointHistory[20]) / 19;

    if (s.StrKOn) {
        s.PlantSignal = v;
    } else if (s.HandMode) {
        // The plant's static characteristic, evaluated left to right.
        s.PlantSignal = 4.6718L * v + 1.5535L - 0.10675L * v * v + 0.0011608L * v * v * v
                        - 4.6227e-6L * v * v * v * v;
        s.PlantSignal = L::Limit(s.PlantSignal, 0, 100);
    } else {
        // With w held at 500 the mean reaches 500, and 500/0.75 = 666.67 times 0.00625 is 4.1667,
        // so g = 1.8333. The bounds 1..6 come from Clamp and not from L, so they stay in the
        // linear plant too.
        const Real g = Clamp(6 - 0.00625L * (s.SetPointMean / 0.75L), 1, 6);
        s.PlantSignal = L::Limit(g * v, 0, 100);
    }

    PT3ChainOf<L>(s);
    MeasureOf<L>(s);
}

template <typename L> void PlantDStepOf(LoopState &s)
{
    DisturbanceInputOf<L>(s);
    PT2ChainOf<L>(s);
    MeasureOf<L>(s);
}

template <typename L> void PlantEStepOf(LoopState &s)
{
    const Real v = s.PlantSignal + s.Z / 8; // deliberately not limited
    // Trapezoidal rule at 0.1 per tick: a steady v of 10 adds 0.1 * (10 + 10)/2 = 1 each tick.
    // PrevIntegratorInput is stored only after the sum has used it.
    s.IntegratorState =
        L::Limit(s.IntegratorState + 0.1L * (s.PrevIntegratorInput + v) / 2, 0, 100);
    s.PrevIntegratorInput = v;
    s.PlantSignal = s.IntegratorState;
    PT2ChainOf<L>(s);
    MeasureOf<L>(s);
}

template <typename L> void PlantFGStepOf(LoopState &s)
{
    DisturbanceInputOf<L>(s);
    // Plant F (index 5) models lags 5 and 10 with 20 entries, and plant G lags 4 and 11 with 16.
    // The model runs on the disturbed input before PT2ChainOf, on the same LagState1 and
    // LagState2.
    if (s.PlantIndex == 5)
        CompensationModelStepOf<L>(s, 5, 10, 20);
    else
        CompensationModelStepOf<L>(s, 4, 11, 16);
    PT2ChainOf<L>(s);
    s.PlantSignal = DelayLineStep(s.DelayLine, 20, s.PlantSignal);
    MeasureOf<L>(s);
}

// Ks, then the present lags in order, then the limit: the custom plant's
// chain and its model's, each on its own states.
template <typename L>
Real CustomChain(Real v, Real ks, const std::array<Real, 4> &T, std::array<Real, 4> &states)
{
    v = ks * v;
    for (std::size_t i = 0; i < T.size(); ++i)
        if (T[i] > 0)
            v = LagStep(v, T[i], states[i]);
    return L::Limit(v, 0, 100);
}

// A dead time of Tt ticks needs Tt + 2 entries, because DelayLineStep returns the value written n
// - 2 ticks before; Tt is rounded, and Tt = 5 gives 7 entries.
int DelayEntries(Real deadTime) { return static_cast<int>(std::lrint(deadTime)) + 2; }

template <typename L> void CustomPlantStepOf(LoopState &s)
{
    const CustomPlantParameters &p = s.Custom;
    CustomPlantState &c = s.CustomState;
    Real v = p.Ti > 0 ? s.PlantSignal + s.Z / 8 : L::Limit(s.PlantSignal + s.Z / 8, 0, 100);

    // The model runs all the time, so that it is warm when TotK goes on; its
    // signal reaches the loop only while TotK is on and there is a dead time
    // to compensate (without them the plant is one of the classic blocks,
    // CompSignal 0 included).
    const Real m = CustomChain<L>(v, p.ModelKs, p.ModelT, c.ModelLag);
    const Real delayed = p.ModelTt > 0 ? DelayLineStep(c.ModelLine, DelayEntries(p.ModelTt), m) : m;
    s.CompSignal = s.TotKOn && p.Tt > 0 ? m - delayed : 0;

    if (p.Ti > 0) {
        // 1/Ti is the rate per tick: with Ti = 10 and a steady v of 5, the integrator gains 0.5
        // each tick.
        c.Integrator =
            L::Limit(c.Integrator + (1 / p.Ti) * (c.PrevIntegratorInput + v) / 2, 0, 100);
        c.PrevIntegratorInput = v;
        v = c.Integrator;
    }
    v = CustomChain<L>(v, p.Ks, p.T, c.Lag);
    if (p.Tt > 0)
        v = DelayLineStep(c.Line, DelayEntries(p.Tt), v);
    s.PlantSignal = v;
    MeasureOf<L>(s);
}

template <typename L> void PlantStepOf(LoopState &s)
{
    switch (s.PlantIndex) {
    case 0: PlantAStepOf<L>(s); break;
    case 1: PlantBStepOf<L>(s); break;
    case 2: PlantCStepOf<L>(s); break;
    case 3: PlantDStepOf<L>(s); break;
    case 4: PlantEStepOf<L>(s); break;
    case 5:
    case 6: PlantFGStepOf<L>(s); break;
    case 7: CustomPlantStepOf<L>(s); break;
    default: break; // no plant selected: nothing runs
    }
}

} // namespace

void PT3Chain(LoopState &s) { PT3ChainOf<SignalLimits>(s); }
void PT2Chain(LoopState &s) { PT2ChainOf<SignalLimits>(s); }
void DisturbanceInput(LoopState &s) { DisturbanceInputOf<SignalLimits>(s); }
void Measure(LoopState &s) { MeasureOf<SignalLimits>(s); }
void CompensationModelStep(LoopState &s, Real T1, Real T2, Real N)
{
    CompensationModelStepOf<SignalLimits>(s, T1, T2, N);
}
void PlantAStep(LoopState &s) { PlantAStepOf<SignalLimits>(s); }
void PlantBStep(LoopState &s) { PlantBStepOf<SignalLimits>(s); }
void PlantCStep(LoopState &s) { PlantCStepOf<SignalLimits>(s); }
void PlantDStep(LoopState &s) { PlantDStepOf<SignalLimits>(s); }
void PlantEStep(LoopState &s) { PlantEStepOf<SignalLimits>(s); }
void PlantFGStep(LoopState &s) { PlantFGStepOf<SignalLimits>(s); }
void CustomPlantStep(LoopState &s) { CustomPlantStepOf<SignalLimits>(s); }
void PlantStep(LoopState &s) { PlantStepOf<SignalLimits>(s); }
// Only the whole plant step is offered without limits; plant C's gain still keeps its Clamp to
// 1..6 here.
void LinearPlantStep(LoopState &s) { PlantStepOf<NoSignalLimits>(s); }

void SimulationStep(LoopState &s)
{
    // The controller comes first, so the plant step of the same tick starts from whatever
    // ControllerStep leaves in s.
    ControllerStep(s);
    PlantStep(s);
}

} // namespace kavlon
