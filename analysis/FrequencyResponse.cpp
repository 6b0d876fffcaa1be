#include "analysis/FrequencyResponse.h"

#include "analysis/TuningCsv.h"
#include "engine/Controller.h"
#include "engine/Plants.h"
#include "engine/RealText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace kavlon {

namespace {

constexpr Real Pi = std::numbers::pi_v<Real>;

// Every value the loop carries from one tick to the next (the parameters w,
// Z, Kr, Tn, Tv and the custom plant's values are not among them).
std::vector<Real *> StateSlots(LoopState &s)
{
    std::vector<Real *> slots{&s.x,
                              &s.y,
                              &s.yp,
                              &s.yi,
                              &s.yd,
                              &s.PlantOutput,
                              &s.PlantSignal,
                              &s.CompSignal,
                              &s.PrevError,
                              &s.PrevX,
                              &s.LagState1,
                              &s.LagState2,
                              &s.LagState3,
                              &s.SetPointMean,
                              &s.IntegratorState,
                              &s.PrevIntegratorInput};
    auto add = [&slots](auto &range) {
        for (Real &v : range)
            slots.push_back(&v);
    };
    add(s.DelayLine.entries);
    add(s.ModelDelayLine.entries);
    add(s.SetPointHistory.entries);
    CustomPlantState &c = s.CustomState;
    add(c.Lag);
    slots.push_back(&c.Integrator);
    slots.push_back(&c.PrevIntegratorInput);
    add(c.Line.entries);
    add(c.ModelLag);
    add(c.ModelLine.entries);
    return slots;
}

// One tick of the cut loop: the controller's output is read, the plant is
// driven by u instead.
Real CutTick(LoopState &s, Real u)
{
    LinearControllerStep(s);
    const Real y = s.y;
    s.PlantSignal = u;
    LinearPlantStep(s);
    return y;
}

// Complex products written out: the library's operators guard against
// infinities and NaNs through a slow call on every product, which the
// frequency walk does millions of times and never needs.
inline Complex Mul(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

inline Complex Div(Complex a, Complex b)
{
    const Real d = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / d,
            (a.imag() * b.real() - a.real() * b.imag()) / d};
}

inline Real Norm(Complex a) { return a.real() * a.real() + a.imag() * a.imag(); }

// Solves M x = b in place by Gaussian elimination with partial pivoting;
// M is n × n, row-major. A singular M (a pole on the unit circle) gives
// non-finite values.
void Solve(Complex *M, Complex *b, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (Norm(M[i * n + k]) > Norm(M[pivot * n + k]))
                pivot = i;
        if (pivot != k) {
            for (std::size_t j = k; j < n; ++j)
                std::swap(M[k * n + j], M[pivot * n + j]);
            std::swap(b[k], b[pivot]);
        }
        const Complex p = M[k * n + k];
        for (std::size_t i = k + 1; i < n; ++i) {
            if (M[i * n + k] == Complex{})
                continue;
            const Complex f = Div(M[i * n + k], p);
            for (std::size_t j = k + 1; j < n; ++j)
                M[i * n + j] -= Mul(f, M[k * n + j]);
            b[i] -= Mul(f, b[k]);
        }
    }
    for (std::size_t k = n; k-- > 0;) {
        Complex sum = b[k];
        for (std::size_t j = k + 1; j < n; ++j)
            sum -= Mul(M[k * n + j], b[j]);
        b[k] = Div(sum, M[k * n + k]);
    }
}

} // namespace

LoopState FrequencyViewOf(const LoopState &loop, bool pController)
{
    LoopState s = loop;
    s.HandMode = false;
    s.ARWUOn = false;
    s.Z = 0;
    if (pController) {
        s.Kr = 1;
        s.Tn = 0;
        s.Tv = 0;
    }
    for (Real *slot : StateSlots(s))
        *slot = 0;
    // Plant C's gain follows the mean of the recent set points: held at the
    // present one, the gain is that of the present set point.
    for (Real &h : s.SetPointHistory.entries)
        h = loop.w;
    s.SetPointMean = loop.w;
    return s;
}

bool SameFrequencyView(const LoopState &a, const LoopState &b)
{
    constexpr int SetPointPlant = 2; // plant C: PlantCStep's gain follows SetPointMean
    return a.PlantIndex == b.PlantIndex && a.TotKOn == b.TotKOn && a.StrKOn == b.StrKOn
           && a.Kr == b.Kr && a.Tn == b.Tn && a.Tv == b.Tv && a.Custom == b.Custom
           && (a.PlantIndex != SetPointPlant || a.w == b.w);
}

OpenLoop::OpenLoop(const LoopState &loop, bool pController)
{
    // The base tick (all states 0, u = 0) carries the constant parts (w, the
    // held set points of plant C); each unit state and the unit input change
    // the tick by one column of the linear map.
    const LoopState base = FrequencyViewOf(loop, pController);
    LoopState work = base;
    const std::vector<Real *> slots = StateSlots(work);
    const std::size_t n = slots.size();
    std::vector<Real> next0(n);
    const Real y0 = CutTick(work, 0);
    for (std::size_t i = 0; i < n; ++i)
        next0[i] = *slots[i];

    std::vector<std::vector<std::pair<std::size_t, Real>>> rowsOf(n), colsOf(n);
    std::vector<Real> C(n, 0), B(n, 0);
    auto column = [&](std::size_t j, bool input) {
        work = base;
        if (!input)
            *slots[j] += 1;
        const Real y = CutTick(work, input ? 1 : 0);
        for (std::size_t i = 0; i < n; ++i) {
            const Real a = *slots[i] - next0[i];
            if (a == 0)
                continue;
            if (input) {
                B[i] = a;
            } else {
                rowsOf[i].emplace_back(j, a);
                colsOf[j].emplace_back(i, a);
            }
        }
        if (!input)
            C[j] = y - y0;
    };
    for (std::size_t j = 0; j < n; ++j)
        column(j, false);
    column(0, true);

    // Keep the states that u reaches and that y sees.
    std::vector<char> reached(n, 0), seen(n, 0);
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < n; ++i)
        if (B[i] != 0) {
            reached[i] = 1;
            stack.push_back(i);
        }
    while (!stack.empty()) {
        const std::size_t j = stack.back();
        stack.pop_back();
        for (auto [i, a] : colsOf[j])
            if (!reached[i]) {
                reached[i] = 1;
                stack.push_back(i);
            }
    }
    for (std::size_t j = 0; j < n; ++j)
        if (C[j] != 0) {
            seen[j] = 1;
            stack.push_back(j);
        }
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        for (auto [j, a] : rowsOf[i])
            if (!seen[j]) {
                seen[j] = 1;
                stack.push_back(j);
            }
    }
    std::vector<char> kept(n);
    for (std::size_t i = 0; i < n; ++i)
        kept[i] = reached[i] && seen[i];

    // A kept state whose next value is a multiple of one other kept state
    // (and not of u) is that state one tick later: X_i = a z^-1 X_j. Chains of
    // them end at a state of the reduced system.
    struct Root {
        std::size_t state;
        Real coefficient;
        std::uint32_t delay;
    };
    std::vector<std::optional<Root>> root(n);
    std::vector<char> visiting(n, 0);
    auto copyOf = [&](std::size_t i) -> std::optional<std::pair<std::size_t, Real>> {
        if (B[i] != 0)
            return std::nullopt;
        std::optional<std::pair<std::size_t, Real>> only;
        for (auto [j, a] : rowsOf[i]) {
            if (!kept[j])
                continue;
            if (only || j == i)
                return std::nullopt;
            only = std::pair{j, a};
        }
        return only;
    };
    auto resolve = [&](auto &self, std::size_t i) -> Root {
        if (root[i])
            return *root[i];
        const auto copy = visiting[i] ? std::nullopt : copyOf(i);
        if (!copy) {
            root[i] = Root{i, 1, 0};
            return *root[i];
        }
        visiting[i] = 1;
        const Root r = self(self, copy->first);
        visiting[i] = 0;
        if (!root[i]) // a ring of copies ends at i itself
            root[i] = Root{r.state, copy->second * r.coefficient, r.delay + 1};
        return *root[i];
    };
    std::vector<std::size_t> index(n, n);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i] && resolve(resolve, i).state == i)
            index[i] = rows_++;

    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, Real> system, output;
    for (std::size_t i = 0; i < n; ++i) {
        if (!kept[i])
            continue;
        if (C[i] != 0) {
            const Root r = *root[i];
            output[{0, static_cast<std::uint32_t>(index[r.state]), r.delay}] +=
                C[i] * r.coefficient;
        }
        if (index[i] == n)
            continue;
        for (auto [j, a] : rowsOf[i]) {
            if (!kept[j])
                continue;
            const Root r = *root[j];
            system[{static_cast<std::uint32_t>(index[i]),
                    static_cast<std::uint32_t>(index[r.state]), r.delay}] += a * r.coefficient;
        }
    }
    auto terms = [this](const auto &map, std::vector<Term> &into) {
        for (const auto &[key, coefficient] : map) {
            const auto [row, col, delay] = key;
            auto at = std::find(delays_.begin(), delays_.end(), delay);
            if (at == delays_.end())
                at = delays_.insert(at, delay);
            into.push_back({row, col, static_cast<std::uint32_t>(at - delays_.begin()), coefficient});
            longestDelay_ = std::max(longestDelay_, static_cast<int>(delay));
        }
    };
    terms(system, system_);
    terms(output, output_);
    input_.assign(rows_, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (index[i] != n)
            input_[index[i]] = B[i];
}

Complex OpenLoop::At(Real omega) const
{
    const std::size_t n = rows_;
    if (n == 0)
        return {};
    // The matrix, the right-hand side and z^-d once per delay that occurs,
    // in scratch space that each thread keeps.
    thread_local std::vector<Complex> scratch;
    scratch.resize(n * n + n + delays_.size());
    Complex *M = scratch.data();
    Complex *x = M + n * n;
    Complex *powers = x + n;
    std::fill(M, M + n * n, Complex{});
    for (std::size_t d = 0; d < delays_.size(); ++d)
        powers[d] = std::polar(Real{1}, -omega * static_cast<Real>(delays_[d]));
    const Complex z = std::polar(Real{1}, omega);
    for (std::size_t i = 0; i < n; ++i) {
        M[i * n + i] = z;
        x[i] = input_[i];
    }
    for (const Term &t : system_)
        M[t.row * n + t.col] -= t.coefficient * powers[t.delay];
    Solve(M, x, n);
    Complex y{};
    for (const Term &t : output_)
        y += Mul(t.coefficient * powers[t.delay], x[t.col]);
    return -y;
}

Real GridOmega(int index, int points)
{
    if (index <= 0)
        return LowestOmega;
    if (index >= points - 1)
        return Pi;
    return LowestOmega * std::pow(Pi / LowestOmega, static_cast<Real>(index) / (points - 1));
}

namespace {

// Angle a - b brought into (-π, π].
Real Wrapped(Real d)
{
    while (d > Pi)
        d -= 2 * Pi;
    while (d <= -Pi)
        d += 2 * Pi;
    return d;
}

struct Sample {
    Real omega;
    Complex L;
    Real phase; // unwrapped, radians
};

// Follows the phase of L from one frequency to the next in steps small
// enough that no turn is missed: at most one step of the margin grid, and
// at most half a radian of the longest delay; a step that still turns the
// phase by more than a radian is halved.
class PhaseWalk {
public:
    explicit PhaseWalk(const OpenLoop &loop)
        : loop_(loop), logStep_(std::log(Pi / LowestOmega) / (MarginGridPoints - 1)),
          linearStep_(Real{0.5} / (loop.LongestDelay() + 1))
    {
    }

    Sample Start(Real omega) const
    {
        const Complex L = loop_.At(omega);
        return {omega, L, std::arg(L)};
    }

    // Walks from `from` to `omega`, telling `visit` of each pair of
    // neighbouring samples; returns the sample at omega.
    template <typename Visit> Sample To(const Sample &from, Real omega, Visit &&visit) const
    {
        const Real ratio = std::log(omega / from.omega);
        const Real steps = std::max(ratio / logStep_, omega * ratio / linearStep_);
        const int n = std::max(1, static_cast<int>(std::ceil(steps)));
        Sample at = from;
        for (int k = 1; k <= n; ++k) {
            const Real next = k == n ? omega : from.omega * std::exp(ratio * k / n);
            at = Step(at, next, 0, visit);
        }
        return at;
    }

    // The sample at omega between a and b (neighbours of one step).
    Sample Between(const Sample &a, Real omega) const
    {
        const Complex L = loop_.At(omega);
        return {omega, L, a.phase + Wrapped(std::arg(L) - std::arg(a.L))};
    }

private:
    template <typename Visit>
    Sample Step(const Sample &a, Real omega, int depth, Visit &visit) const
    {
        Sample b = Between(a, omega);
        if (std::abs(b.phase - a.phase) > 1 && depth < 40) {
            const Sample mid = Step(a, std::sqrt(a.omega * omega), depth + 1, visit);
            return Step(mid, omega, depth + 1, visit);
        }
        visit(a, b);
        return b;
    }

    const OpenLoop &loop_;
    Real logStep_;
    Real linearStep_;
};

// The ω in [a, b] where f changes sign, to 1e-12 relative.
template <typename F> Real Bisect(Real a, Real b, F &&f)
{
    const bool lowSign = f(a) > 0;
    while (b - a > Real{1e-13} * a) {
        const Real m = (a + b) / 2;
        if ((f(m) > 0) == lowSign)
            a = m;
        else
            b = m;
    }
    return (a + b) / 2;
}

constexpr Real Degrees(Real radians) { return radians * 180 / Pi; }

} // namespace

std::vector<FrequencyPoint> FrequencyResponse(const OpenLoop &loop, int points)
{
    std::vector<FrequencyPoint> out;
    if (points < 2)
        return out;
    const PhaseWalk walk(loop);
    Sample at = walk.Start(GridOmega(0, points));
    for (int i = 0; i < points; ++i) {
        if (i > 0)
            at = walk.To(at, GridOmega(i, points), [](const Sample &, const Sample &) {});
        const Real amplitude = std::abs(at.L);
        out.push_back({at.omega, at.L, amplitude, 20 * std::log10(amplitude), Degrees(at.phase)});
    }
    return out;
}

FrequencyPoint FrequencyPointAt(const OpenLoop &loop, const std::vector<FrequencyPoint> &response,
                                Real omega)
{
    const Complex L = loop.At(omega);
    const Real amplitude = std::abs(L);
    Real phase = Degrees(std::arg(L));
    if (!response.empty()) {
        // The response's phase at ω, interpolated over log ω between its neighbours.
        const auto after = std::lower_bound(
            response.begin(), response.end(), omega,
            [](const FrequencyPoint &p, Real w) { return p.omega < w; });
        Real near = 0;
        if (after == response.begin())
            near = after->phaseDeg;
        else if (after == response.end())
            near = response.back().phaseDeg;
        else {
            const FrequencyPoint &a = *(after - 1);
            const Real t = std::log(omega / a.omega) / std::log(after->omega / a.omega);
            near = a.phaseDeg + t * (after->phaseDeg - a.phaseDeg);
        }
        phase += 360 * std::nearbyint((near - phase) / 360);
    }
    return {omega, L, amplitude, 20 * std::log10(amplitude), phase};
}

namespace {

// The margins; without `gainToo` only the phase crossover is looked for.
StabilityMargins Margins(const OpenLoop &loop, bool gainToo)
{
    StabilityMargins m;
    const PhaseWalk walk(loop);
    std::optional<Sample> gain, phase; // the crossings, refined
    auto visit = [&](const Sample &a, const Sample &b) {
        if (gainToo && !gain && std::abs(a.L) >= 1 && std::abs(b.L) < 1) {
            const Real omega =
                Bisect(a.omega, b.omega, [&](Real w) { return std::abs(loop.At(w)) - 1; });
            gain = walk.Between(a, omega);
        }
        const Real pa = a.phase + Pi, pb = b.phase + Pi;
        if (!phase && (pa == 0 || (pa > 0) != (pb > 0) || pb == 0)) {
            Real omega = a.omega;
            if (pa != 0)
                omega = pb == 0 ? b.omega : Bisect(a.omega, b.omega, [&](Real w) {
                    return walk.Between(a, w).phase + Pi;
                });
            phase = walk.Between(a, omega);
        }
    };
    Sample at = walk.Start(GridOmega(0, MarginGridPoints));
    for (int i = 1; i < MarginGridPoints && !((gain || !gainToo) && phase); ++i)
        at = walk.To(at, GridOmega(i, MarginGridPoints), visit);
    if (gain) {
        m.omegaD = gain->omega;
        m.phaseMarginDeg = 180 + Degrees(gain->phase);
    }
    if (phase) {
        const Real amplitude = std::abs(phase->L);
        m.omegaPi = phase->omega;
        if (amplitude > 0 && std::isfinite(amplitude)) {
            m.gainMargin = 1 / amplitude;
            m.gainMarginDb = -20 * std::log10(amplitude);
        }
    }
    return m;
}

} // namespace

StabilityMargins MarginsOf(const OpenLoop &loop) { return Margins(loop, true); }

CriticalGain CriticalGainOf(const LoopState &loop)
{
    const StabilityMargins m = Margins(OpenLoop(loop, true), false);
    CriticalGain c;
    if (m.omegaPi && m.gainMargin) {
        c.krKrit = m.gainMargin;
        c.tKrit = 2 * Pi / *m.omegaPi;
    }
    return c;
}

FrequencyFigures FrequencyFiguresOf(const LoopState &loop)
{
    return {MarginsOf(OpenLoop(loop)), CriticalGainOf(loop)};
}

namespace {

void AppendReal(std::string &out, Real v)
{
    char text[RealTextCapacity];
    out.append(text, WriteRealText(text, v));
}

} // namespace

std::string MarginsCsv(const FrequencyFigures &f)
{
    std::string out = "quantity,value\n";
    const std::pair<const char *, std::optional<Real>> rows[] = {
        {"omega_d", f.margins.omegaD},
        {"phase_margin_deg", f.margins.phaseMarginDeg},
        {"omega_pi", f.margins.omegaPi},
        {"gain_margin", f.margins.gainMargin},
        {"gain_margin_db", f.margins.gainMarginDb},
        {"kr_krit", f.critical.krKrit},
        {"t_krit", f.critical.tKrit}};
    for (const auto &[name, value] : rows) {
        out += name;
        out.push_back(',');
        if (value)
            AppendReal(out, *value);
        out.push_back('\n');
    }
    out += '\n';
    std::vector<TuningSuggestion> rules;
    if (f.critical.krKrit && f.critical.tKrit)
        rules = SuggestOscillationTuning(*f.critical.krKrit, *f.critical.tKrit);
    out += RuleTableCsv(rules);
    return out;
}

std::string BodeCsv(const std::vector<FrequencyPoint> &points)
{
    std::string out = "omega,re,im,amplitude,amplitude_db,phase_deg\n";
    for (const FrequencyPoint &p : points) {
        for (Real v : {p.omega, p.L.real(), p.L.imag(), p.amplitude, p.amplitudeDb}) {
            AppendReal(out, v);
            out.push_back(',');
        }
        AppendReal(out, p.phaseDeg);
        out.push_back('\n');
    }
    return out;
}

} // namespace kavlon
