#pragma once

#include "analysis/TuningRules.h"
#include "engine/LoopState.h"

#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavlon {

using Complex = std::complex<Real>;

// The open loop of the engine's discrete loop (one tick = 1 s), cut at the
// controller's output: one tick is LinearControllerStep, then the plant gets
// an outside input u in place of the controller's y, then LinearPlantStep,
// with w = 0 and Z = 0, ARWU off and the controller mode on (manual mode is
// shown as the loop it would be under control). Plant C's gain is the one of
// the loop's present set point. Then L(z) = -Y(z)/U(z).
//
// The model is taken from the engine's own step functions: one linear tick on
// each unit state gives the state-space matrices; states that can neither be
// reached from u nor seen in y are dropped, and states that only copy another
// (delay lines, the measured x, the controller's memories) become factors
// z^-d, so that each frequency solves a system of about a dozen states.
class OpenLoop {
public:
    // The loop FrequencyViewOf(loop, pController) shows.
    explicit OpenLoop(const LoopState &loop, bool pController = false);

    // L(e^{jω}) for 0 < ω ≤ π.
    Complex At(Real omega) const;

    // The states left after the reduction, and the longest chain of copies
    // (the delay in ticks that the phase walk must resolve).
    int States() const { return static_cast<int>(rows_); }
    int LongestDelay() const { return longestDelay_; }

private:
    struct Term {
        std::uint32_t row; // equation (state) or, for the output, unused
        std::uint32_t col; // state it reads
        std::uint32_t delay; // index into delays_
        Real coefficient;
    };
    std::vector<std::uint32_t> delays_; // the delays that occur, in ticks
    std::size_t rows_{0};
    int longestDelay_{0};
    std::vector<Term> system_; // z X_r - Σ coefficient z^-delay X_col = B_r U
    std::vector<Real> input_;  // B_r
    std::vector<Term> output_; // Y = Σ coefficient z^-delay X_col
};

// The loop the frequency view shows for `loop`: plant, option flags, Kr, Tn,
// Tv, w and the custom plant's values as they are, manual mode shown as
// controller mode. With `pController` the I and D parts are removed and Kr
// is 1 (the loop of the critical gain).
LoopState FrequencyViewOf(const LoopState &loop, bool pController = false);

// Whether FrequencyViewOf gives the same loop for both: the same plant,
// option flags, Kr, Tn, Tv and custom plant, and the same w where the plant's
// gain follows the set point (plant C). A view that follows the operator's
// changes recomputes only when this is false.
bool SameFrequencyView(const LoopState &a, const LoopState &b);

// The logarithmic grid of `points` ≥ 2 values from 10⁻⁴ to π rad/s.
inline constexpr Real LowestOmega = 1e-4L;
Real GridOmega(int index, int points);

struct FrequencyPoint {
    Real omega{0};
    Complex L{};
    Real amplitude{0};   // |L|
    Real amplitudeDb{0}; // 20 log10 |L|
    Real phaseDeg{0};    // arg L in degrees, unwrapped upwards from the grid's first point
};

// L on the grid of `points` values, the phase followed continuously between
// the points (in steps fine enough for the loop's delays).
std::vector<FrequencyPoint> FrequencyResponse(const OpenLoop &loop, int points);

// L at one ω between the points of `response` (FrequencyResponse of the same
// loop, sorted by ω), its phase unwrapped to lie nearest to the response's
// phase there: what a cursor on the Bode diagram reads. Empty `response`
// gives the principal phase.
FrequencyPoint FrequencyPointAt(const OpenLoop &loop, const std::vector<FrequencyPoint> &response,
                                Real omega);

// Gain crossover ω_D (the smallest ω where |L| falls through 1) with the
// phase margin φ_R = 180° + φ(ω_D); phase crossover ω_π (the smallest ω where
// φ = -180°) with the gain margin A_R = 1/|L(ω_π)|, also in dB. A figure that
// does not exist in (0, π] is empty.
struct StabilityMargins {
    std::optional<Real> omegaD;
    std::optional<Real> phaseMarginDeg;
    std::optional<Real> omegaPi;
    std::optional<Real> gainMargin;
    std::optional<Real> gainMarginDb;
};

// Crossovers are looked for on a logarithmic grid of MarginGridPoints values
// (with finer steps where the delays need them) and refined to 1e-12 relative.
inline constexpr int MarginGridPoints = 2000;
StabilityMargins MarginsOf(const OpenLoop &loop);

// The P controller's stability limit for the loop's plant and option:
// Kr_krit = 1/|L₁(ω_π)| and T_krit = 2π/ω_π, L₁ being that loop at Kr = 1.
struct CriticalGain {
    std::optional<Real> krKrit;
    std::optional<Real> tKrit;
};
CriticalGain CriticalGainOf(const LoopState &loop);

// Everything the frequency view lists for the loop as it runs.
struct FrequencyFigures {
    StabilityMargins margins;
    CriticalGain critical;
};
FrequencyFigures FrequencyFiguresOf(const LoopState &loop);

// The margins as kavlon-sim --margins writes them: "quantity,value" rows
// omega_d, phase_margin_deg, omega_pi, gain_margin, gain_margin_db, kr_krit,
// t_krit (empty where absent), an empty line and the rule table of the
// oscillation rules in --identify's form.
std::string MarginsCsv(const FrequencyFigures &figures);

// The response as kavlon-sim --bode writes it:
// "omega,re,im,amplitude,amplitude_db,phase_deg", one row per point.
std::string BodeCsv(const std::vector<FrequencyPoint> &points);

} // namespace kavlon
