#pragma once

#include <array>
#include <cstdint>

namespace kavlon {

// Every value of the loop and of the charts is a long double: the 80-bit
// extended real on x86 and x86-64.
using Real = long double;

// A delay line or history of N reals addressed 1..N (entry 1 is the newest).
template <std::size_t N> struct RealLineOf {
    std::array<Real, N> entries{};
    Real &operator[](int i) { return entries[static_cast<std::size_t>(i - 1)]; }
    Real operator[](int i) const { return entries[static_cast<std::size_t>(i - 1)]; }
    static constexpr int Size = static_cast<int>(N);
};
using RealLine = RealLineOf<50>;

// The longest dead time of the custom plant in ticks, and its delay lines:
// a dead time of Tt ticks takes a line of Tt + 2 entries.
inline constexpr int CustomMaxDeadTime = 100;
using CustomDelayLine = RealLineOf<CustomMaxDeadTime + 2>;

// The custom plant ("Eigene Strecke") as the teacher sets it: gain Ks, up to
// four lags T1..T4 in ticks (0 = stage absent), an integrator with time Ti
// (0 = none) and a dead time Tt in whole ticks; and the dead-time
// compensation's own model of it. Kept over a reset, like the plant choice.
struct CustomPlantParameters {
    Real Ks{1};
    std::array<Real, 4> T{7, 9, 12, 0};
    Real Ti{0};
    Real Tt{0};
    Real ModelKs{1};
    std::array<Real, 4> ModelT{7, 9, 12, 0};
    Real ModelTt{0};

    bool operator==(const CustomPlantParameters &) const = default;
};

// What the custom plant remembers from tick to tick; the model's lags and
// delay line are its own, never the plant's.
struct CustomPlantState {
    std::array<Real, 4> Lag{};
    Real Integrator{0}; // 0..100
    Real PrevIntegratorInput{0};
    CustomDelayLine Line{};
    std::array<Real, 4> ModelLag{};
    CustomDelayLine ModelLine{};
};

// The one record of the simulated loop. Between ticks PlantSignal equals
// PlantOutput and x equals Clamp(8 * PlantOutput, 0, 800).
struct LoopState {
    std::uint8_t PlantIndex{0}; // 0..6 = plants A..G, 7 = the custom plant
    std::int32_t Speed{10};     // ticks per 10 s of wall time, 1..100
    std::int32_t TickCount{0};  // ticks since the last reset
    Real w{500};                // set point, 0..800
    Real x{0};                  // process value, 0..800
    Real y{0};                  // controller output, 0..100
    Real Z{0};                  // disturbance, -200..200, enters the plant as Z/8
    Real yp{0};                 // P part, -100..200
    Real yi{0};                 // I part, 0..100 after its limit
    Real yd{0};                 // D part, -100..100
    Real PlantOutput{0};        // plant output before scaling, 0..100
    Real PlantSignal{0};        // value handed along the plant chain within a tick
    Real CompSignal{0};         // dead-time compensation signal of plants F and G
    Real Kr{4};                 // gain; 0 = P part off
    Real Tn{45};                // reset time in ticks; 0 = I part off
    Real Tv{0};                 // derivative time in ticks; 0 = D part off
    Real PrevError{0};          // scaled control error of the previous step
    Real PrevX{0};              // x seen by the previous controller step
    Real LagState1{0};
    Real LagState2{0};
    Real LagState3{0};
    Real SetPointMean{0};        // running mean of w over 19 ticks (plant C)
    Real IntegratorState{0};     // plant E's integrator, 0..100
    Real PrevIntegratorInput{0}; // plant E's integrator input of the previous tick
    RealLine DelayLine{};        // plant B uses 1..30, F and G 1..20
    RealLine ModelDelayLine{};   // model of F uses 1..20, of G 1..16
    RealLine SetPointHistory{};  // the last 20 set points (plant C)
    bool ARWUOn{false};
    bool TotKOn{false};
    bool StrKOn{false};
    bool HandMode{false};
    CustomPlantParameters Custom{}; // read only when PlantIndex is the custom plant's
    CustomPlantState CustomState{};
};

// The one limiter: hi when v > hi, otherwise lo when v < lo, otherwise v.
// The upper bound is tested first.
constexpr Real Clamp(Real v, Real lo, Real hi)
{
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

// The limits of the loop's signals, as the engine's step functions apply
// them: SignalLimits is the running loop; NoSignalLimits the linear loop that
// the frequency analysis takes apart (every signal limit removed, the same
// equations otherwise).
struct SignalLimits {
    static constexpr Real Limit(Real v, Real lo, Real hi) { return Clamp(v, lo, hi); }
};
struct NoSignalLimits {
    static constexpr Real Limit(Real v, Real, Real) { return v; }
};

// Restarts the loop from rest. The flags come from the operator's three
// switches (TotKOn and StrKOn both from the one option switch); w, Z, Kr, Tn,
// Tv, PlantIndex, Speed and the custom plant's parameters are kept.
void ResetLoopState(LoopState &s, bool arwuOn, bool optionOn, bool handSelected);

// Timer period in ms: 10000 div Speed (Speed 1..100).
constexpr int TimerPeriod(int speed) { return 10000 / speed; }

// The timer period that every reset sets, whatever the speed: the first tick
// after a reset comes after 100 ms.
inline constexpr int ResetTimerPeriod = 100;

} // namespace kavlon
