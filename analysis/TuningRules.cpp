/*
 * Computes controller settings from the rule tables. SuggestTuning applies each TuningRules entry
 * to Ks, Tu and Tg, and SuggestOscillationTuning applies each OscillationRules entry to Kr_krit
 * and T_krit. Both pass the exact values through Suggestion, which also rounds them onto the
 * operator's grid with OnSpinGrid. The name functions turn families and controller kinds into text
 * for tables and CSV.
 */
#include "analysis/TuningRules.h"

#include <cmath>

namespace kavlon {

std::string_view RuleFamilyName(RuleFamily family)
{
    switch (family) {
    case RuleFamily::ZieglerNichols: return "Ziegler-Nichols";
    case RuleFamily::ChrSetPointAperiodic: return "Chien-Hrones-Reswick, Führung, aperiodisch";
    case RuleFamily::ChrSetPoint20: return "Chien-Hrones-Reswick, Führung, 20 % Überschwingen";
    case RuleFamily::ChrDisturbanceAperiodic: return "Chien-Hrones-Reswick, Störung, aperiodisch";
    case RuleFamily::ChrDisturbance20: return "Chien-Hrones-Reswick, Störung, 20 % Überschwingen";
    case RuleFamily::ZieglerNicholsOscillation: return "Ziegler-Nichols, Schwingversuch";
    }
    // A value outside the enumerators yields an empty view.
    return {};
}

std::string_view RuleFamilyKey(RuleFamily family)
{
    switch (family) {
    case RuleFamily::ZieglerNichols: return "zn";
    case RuleFamily::ChrSetPointAperiodic: return "chr_setpoint_aperiodic";
    case RuleFamily::ChrSetPoint20: return "chr_setpoint_20";
    case RuleFamily::ChrDisturbanceAperiodic: return "chr_disturbance_aperiodic";
    case RuleFamily::ChrDisturbance20: return "chr_disturbance_20";
    case RuleFamily::ZieglerNicholsOscillation: return "zn_oscillation";
    }
    return {};
}

std::string_view ControllerKindName(ControllerKind kind)
{
    switch (kind) {
    case ControllerKind::P: return "P";
    case ControllerKind::PI: return "PI";
    case ControllerKind::PID: return "PID";
    }
    return {};
}

Real OnSpinGrid(Real value, SpinValue which, bool on)
{
    const SpinRange r = RangeOf(which);
    // A part that is off is 0, whatever the value.
    if (!on)
        return 0;
    const Real scale = r.tenths ? 10 : 1;
    // nearbyint rounds in the current rounding mode, which rounds halves to even by default.
    // Example on a tenths grid: 2.347 gives 23.47, rounds to 23 and comes back as 2.3.
    Real v = std::nearbyint(value * scale) / scale;
    // The smallest step above 0 keeps the part switched on.
    if (v < r.step)
        v = r.step;
    return Clamp(v, r.lo, r.hi);
}

namespace {

Real Multiple(TimeBase base, Real factor, Real tu, Real tg, Real tKrit = 0)
{
    switch (base) {
    case TimeBase::Tu: return factor * tu;
    case TimeBase::Tg: return factor * tg;
    case TimeBase::TKrit: return factor * tKrit;
    // None gives 0, the value of a part that is off.
    case TimeBase::None: break;
    }
    return 0;
}

// The exact values of a rule and the values on the operator's grid.
TuningSuggestion Suggestion(const TuningRule &rule, Real kr, Real tn, Real tv)
{
    TuningSuggestion s;
    s.rule = rule;
    s.kr = kr;
    s.tn = tn;
    s.tv = tv;
    // Kr is always on; Tn and Tv are on only when the rule gives them a base.
    s.krSet = OnSpinGrid(s.kr, SpinValue::Kr, true);
    s.tnSet = OnSpinGrid(s.tn, SpinValue::Tn, rule.tnBase != TimeBase::None);
    s.tvSet = OnSpinGrid(s.tv, SpinValue::Tv, rule.tvBase != TimeBase::None);
    return s;
}

bool PositiveFinite(Real v) { return v > 0 && std::isfinite(v); }

} // namespace

std::vector<TuningSuggestion> SuggestTuning(Real ks, Real tu, Real tg)
{
    std::vector<TuningSuggestion> rows;
    // Non-positive or non-finite inputs return no rows; this check also keeps Ks * Tu from being 0
    // in the divisor.
    if (!PositiveFinite(ks) || !PositiveFinite(tu) || !PositiveFinite(tg))
        return rows;
    rows.reserve(TuningRules.size());
    for (const TuningRule &rule : TuningRules)
        rows.push_back(Suggestion(rule, rule.krFactor * tg / (ks * tu),
                                  Multiple(rule.tnBase, rule.tnFactor, tu, tg),
                                  Multiple(rule.tvBase, rule.tvFactor, tu, tg)));
    return rows;
}

std::vector<TuningSuggestion> SuggestOscillationTuning(Real krKrit, Real tKrit)
{
    std::vector<TuningSuggestion> rows;
    if (!PositiveFinite(krKrit) || !PositiveFinite(tKrit))
        return rows;
    for (const TuningRule &rule : OscillationRules)
        rows.push_back(Suggestion(rule, rule.krFactor * krKrit,
                                  Multiple(rule.tnBase, rule.tnFactor, 0, 0, tKrit),
                                  Multiple(rule.tvBase, rule.tvFactor, 0, 0, tKrit)));
    return rows;
}

} // namespace kavlon
