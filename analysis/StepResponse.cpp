/*
 * Evaluates a manual-mode step test. StepTestRecorder collects x once per tick and stops on
 * SettledAt or after StepTestSeconds; Evaluate then hands the samples to IdentifyStep, which finds
 * the steepest sample and its tangent to get Tu, Tg and Ks. RestWatch keeps the last
 * RestWindowTicks values of x in a ring, so the caller can tell whether the plant was at rest
 * before the step. RulesApply and StepIdentificationNote then decide whether the rule table
 * applies and explain in German why it does not.
 */
#include "analysis/StepResponse.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kavlon {

bool SettledAt(std::span<const Real> x, std::size_t k)
{
    const auto window = static_cast<std::size_t>(SettleWindowSeconds);
    // There is no full window before 30 samples. An x still equal to x0 has not answered yet, and
    // this check also keeps the right side from being 0. Example with x0 = 0: x_k = 100 and
    // x_{k-30} = 99.6 give 0.4 <= 0.5, so x has settled.
    if (k < window || k >= x.size() || x[k] == x[0])
        return false;
    return std::fabs(x[k] - x[k - window]) <= SettleFraction * std::fabs(x[k] - x[0]);
}

StepIdentification IdentifyStep(std::int32_t t0, Real y0, Real y1, std::span<const Real> x,
                                bool settled)
{
    StepIdentification id;
    id.t0 = t0;
    id.y0 = y0;
    id.y1 = y1;
    // With no samples, only t0, y0 and y1 are filled.
    if (x.empty())
        return id;
    id.x0 = x.front();
    id.xEnd = x.back();
    id.seconds = static_cast<std::int32_t>(x.size()) - 1;
    id.settled = settled;

    // The largest |slope| wins; a later sample must be strictly steeper.
    std::size_t best = 0;
    Real bestSlope = 0;
    // Central differences need a neighbour on each side, so fewer than three samples leave best at
    // 0. Example: x = 0,0,2,6,8,8 gives slopes 1,3,3,1, and the tie keeps k = 2.
    for (std::size_t k = 1; k + 1 < x.size(); ++k) {
        const Real m = (x[k + 1] - x[k - 1]) / 2;
        if (std::fabs(m) > std::fabs(bestSlope)) {
            best = k;
            bestSlope = m;
        }
    }
    if (best == 0)
        return id; // no sample has a slope: no tangent can be drawn

    const Real ti = static_cast<Real>(t0) + static_cast<Real>(best);
    id.inflection = t0 + static_cast<std::int32_t>(best);
    id.xInflection = x[best];
    id.slope = bestSlope;
    // The tangent x(t) = x_i + m (t - t_i).
    id.ta = ti + (id.x0 - x[best]) / bestSlope;
    id.Tu = *id.ta - static_cast<Real>(t0);
    if (settled) {
        id.tb = ti + (id.xEnd - x[best]) / bestSlope;
        id.Tg = *id.tb - *id.ta;
        // Without a change of y, Ks stays empty instead of dividing by zero.
        if (y1 != y0)
            id.Ks = ((id.xEnd - id.x0) / 8) / (y1 - y0);
    }
    return id;
}

void RestWatch::Restart(Real xAtRest)
{
    // Filling the whole ring makes AtRest compare new values against xAtRest until RestWindowTicks
    // samples have replaced it.
    x_.fill(xAtRest);
    next_ = 0;
}

void RestWatch::Add(Real x)
{
    // Overwrites the oldest value; next_ wraps to 0 after the last slot.
    x_[next_] = x;
    next_ = (next_ + 1) % x_.size();
}

bool RestWatch::AtRest() const
{
    const auto [lo, hi] = std::minmax_element(x_.begin(), x_.end());
    return *hi - *lo <= RestTolerance;
}

StepTestRecorder::StepTestRecorder(std::int32_t t0, Real x0, Real y0, Real y1, bool selfRegulating,
                                   bool atRest)
    : t0_(t0), y0_(y0), y1_(y1), selfRegulating_(selfRegulating), atRest_(atRest)
{
    // Room for x0 plus at most StepTestSeconds samples, since Add ends the test at that count.
    x_.reserve(static_cast<std::size_t>(StepTestSeconds) + 1);
    x_.push_back(x0);
}

bool StepTestRecorder::Add(Real x)
{
    // Samples that come after the end are dropped, so Samples stops growing at the stopping point.
    if (done_)
        return false;
    x_.push_back(x);
    // The settled check comes first, so a response that settles at the last allowed sample still
    // counts as settled. Plants that are not self-regulating end only by time or by Stop.
    if (selfRegulating_ && SettledAt(x_, x_.size() - 1)) {
        settled_ = true;
        done_ = true;
    } else if (Seconds() >= StepTestSeconds) {
        done_ = true;
    }
    return !done_;
}

StepIdentification StepTestRecorder::Evaluate() const
{
    StepIdentification id = IdentifyStep(t0_, y0_, y1_, x_, settled_);
    id.atRest = atRest_;
    return id;
}

bool RulesApply(const StepIdentification &id)
{
    // The has_value checks come before the dereferences, and isfinite rejects infinite values.
    return id.settled && id.Ks && id.Tu && id.Tg && *id.Ks > 0 && *id.Tu > 0 && *id.Tg > 0
           && std::isfinite(*id.Ks) && std::isfinite(*id.Tu) && std::isfinite(*id.Tg);
}

namespace {

std::string RestNote(const StepIdentification &id)
{
    if (id.atRest)
        return {};
    return "Die Strecke war vor dem Sprung nicht in Ruhe (x schwankte in den "
           + std::to_string(RestWindowTicks) + " s davor um mehr als "
           + std::to_string(std::lrint(RestTolerance))
           + "): Ks, Tu und Tg sind deshalb nicht verlässlich.";
}

std::string ResponseNote(const StepIdentification &id)
{
    // The checks run in this order, so only the first missing condition is reported.
    if (!id.slope)
        return "x hat sich nach dem Sprung nicht geändert: es gibt keine Wendetangente, "
               "und Tu, Tg und Ks existieren nicht. Die Einstellregeln gelten nicht.";
    if (!id.settled)
        return "Die Sprungantwort hat keinen Beharrungszustand erreicht (Strecke ohne "
               "Ausgleich oder Aufnahme vorzeitig beendet): Tg und Ks existieren für sie "
               "nicht, und die Einstellregeln gelten nicht.";
    if (!RulesApply(id))
        return "Die Einstellregeln gelten nur, wenn Tu, Tg und Ks größer als 0 sind; "
               "für diese Sprungantwort gelten sie nicht.";
    return {};
}

} // namespace

std::string StepIdentificationNote(const StepIdentification &id)
{
    std::string note = RestNote(id);
    const std::string more = ResponseNote(id);
    // The space goes in only when both parts have text, so a single note has no stray blank.
    if (!note.empty() && !more.empty())
        note += ' ';
    return note + more;
}

} // namespace kavlon
