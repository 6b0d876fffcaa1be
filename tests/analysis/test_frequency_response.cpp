#include "analysis/FrequencyResponse.h"
#include "engine/Controller.h"
#include "engine/Plants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kavlon;

namespace {

constexpr Real Pi = std::numbers::pi_v<Real>;

LoopState Loop(int plant, Real kr, Real tn, Real tv = 0, bool option = false)
{
    LoopState s;
    s.PlantIndex = static_cast<std::uint8_t>(plant);
    s.Kr = kr;
    s.Tn = tn;
    s.Tv = tv;
    s.TotKOn = s.StrKOn = option;
    return s;
}

// L written from the controller's and the plant's formulas: the trapezoid
// PI law on x of the tick before, the lags' implicit Euler step and the
// delay line's z^-28.
Complex ClosedForm(int plant, Real kr, Real tn, Real omega)
{
    const Complex zi = std::polar(Real{1}, -omega);
    const Real c = kr > 0 ? kr : 1;
    Complex controller = kr;
    if (tn > 0)
        controller += (c / tn) * (Real{1} + zi) / (Real{2} * (Real{1} - zi));
    Complex plant_ = zi;
    const std::vector<Real> lags =
        plant == 3 ? std::vector<Real>{5, 10} : std::vector<Real>{7, 9, 12};
    for (Real T : lags)
        plant_ /= (T + 1) - T * zi;
    if (plant == 1)
        plant_ *= std::polar(Real{1}, -28 * omega);
    return controller * plant_;
}

} // namespace

TEST(OpenLoop, EqualsTheClosedFormOfPlantsABD)
{
    const struct {
        int plant;
        Real kr, tn;
    } loops[] = {{0, 4, 45}, {0, 0, 30}, {0, 2.5L, 0}, {1, 1.3L, 60}, {3, 7, 12}, {3, 0.1L, 200}};
    for (const auto &l : loops) {
        const OpenLoop open(Loop(l.plant, l.kr, l.tn));
        for (int i = 0; i < 60; ++i) {
            const Real omega = GridOmega(i, 60);
            const Complex want = ClosedForm(l.plant, l.kr, l.tn, omega);
            EXPECT_LE(std::abs(open.At(omega) - want), 1e-12L * std::max(std::abs(want), Real{1e-9}))
                << "plant " << l.plant << " Kr " << double(l.kr) << " ω " << double(omega);
        }
    }
}

// The P loop with every limit removed, from rest to the loop's set point:
// the largest swing of x about its mean over periods 20..30 and 50..60 of
// T_krit, and the period of x's upward crossings of that mean in between.
struct Swing {
    Real early, late, period;
};

Swing SimulateP(LoopState s, Real kr, Real tKrit)
{
    s.Kr = kr;
    s.Tn = s.Tv = 0;
    const auto at = [tKrit](int periods) { return static_cast<std::size_t>(periods * tKrit); };
    std::vector<Real> x;
    while (x.size() < at(60)) {
        LinearControllerStep(s);
        LinearPlantStep(s);
        x.push_back(s.x);
    }
    Real mean = 0;
    for (std::size_t k = at(50); k < at(60); ++k)
        mean += x[k] / static_cast<Real>(at(60) - at(50));
    Swing w{0, 0, 0};
    for (std::size_t k = at(20); k < at(30); ++k)
        w.early = std::max(w.early, std::abs(x[k] - mean));
    for (std::size_t k = at(50); k < at(60); ++k)
        w.late = std::max(w.late, std::abs(x[k] - mean));
    std::vector<Real> ups;
    for (std::size_t k = at(20) + 1; k < at(60); ++k)
        if (x[k - 1] < mean && x[k] >= mean)
            ups.push_back(static_cast<Real>(k - 1) + (mean - x[k - 1]) / (x[k] - x[k - 1]));
    if (ups.size() > 1)
        w.period = (ups.back() - ups.front()) / static_cast<Real>(ups.size() - 1);
    return w;
}

TEST(CriticalGain, IsTheStabilityLimitOfTheSimulatedLinearLoop)
{
    LoopState custom = Loop(7, 1, 0);
    custom.Custom.Ks = 2;
    custom.Custom.T = {30, 0, 0, 0};
    custom.Custom.Tt = 6;
    custom.Custom.ModelKs = 2;
    custom.Custom.ModelT = {30, 0, 0, 0};
    custom.Custom.ModelTt = 6;
    LoopState integrating = custom;
    integrating.Custom.Ti = 20;
    integrating.Custom.T = {10, 0, 0, 0};
    const LoopState loops[] = {Loop(0, 1, 0),          Loop(1, 1, 0), Loop(2, 1, 0),
                               Loop(3, 1, 0),          Loop(4, 1, 0), Loop(5, 1, 0, 0, true),
                               Loop(6, 1, 0, 0, true), custom,        integrating};
    for (const LoopState &loop : loops) {
        const CriticalGain c = CriticalGainOf(loop);
        ASSERT_TRUE(c.krKrit && c.tKrit) << "plant " << int(loop.PlantIndex);
        const Swing below = SimulateP(loop, Real{0.98} * *c.krKrit, *c.tKrit);
        const Swing above = SimulateP(loop, Real{1.02} * *c.krKrit, *c.tKrit);
        const Swing at = SimulateP(loop, *c.krKrit, *c.tKrit);
        EXPECT_LT(below.late, below.early) << "plant " << int(loop.PlantIndex);
        EXPECT_GT(above.late, above.early) << "plant " << int(loop.PlantIndex);
        EXPECT_NEAR(double(at.period), double(*c.tKrit), 0.01 * double(*c.tKrit)) << "plant " << int(loop.PlantIndex);
    }
}

TEST(Margins, OfPlantAAtTheDefaultsAndAbsentWhereNoCrossingExists)
{
    // Plant A at Kr 4, Tn 45: both crossovers exist and agree with L there.
    const OpenLoop open(Loop(0, 4, 45));
    const StabilityMargins m = MarginsOf(open);
    ASSERT_TRUE(m.omegaD && m.omegaPi && m.gainMargin && m.phaseMarginDeg);
    EXPECT_NEAR(double(std::abs(open.At(*m.omegaD))), 1.0, 1e-9);
    EXPECT_NEAR(double(std::arg(open.At(*m.omegaPi))), double(Pi), 1e-9);
    EXPECT_NEAR(double(*m.phaseMarginDeg), double(180 + std::arg(open.At(*m.omegaD)) * 180 / Pi),
                1e-9);
    EXPECT_LT(*m.omegaD, *m.omegaPi);

    // A weak P controller on plant D (PT2) never lifts |L| to 1: no gain
    // crossover; with every part of the controller off there is no phase
    // crossover either (L = 0).
    const StabilityMargins weak = MarginsOf(OpenLoop(Loop(3, 0.5L, 0)));
    EXPECT_FALSE(weak.omegaD || weak.phaseMarginDeg);
    EXPECT_TRUE(weak.omegaPi && weak.gainMargin);
    const StabilityMargins off = MarginsOf(OpenLoop(Loop(3, 0, 0)));
    EXPECT_FALSE(off.omegaD || off.phaseMarginDeg || off.omegaPi || off.gainMargin
                 || off.gainMarginDb);
}
