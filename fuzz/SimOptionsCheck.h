/*
 * Checks a ParseResult from the command-line parser against what a run relies on. InRange tests
 * one value against the range RangeOf gives for it. CheckParseResult uses InRange for the start
 * values, the events, the step test and the sweep axes, and also checks the plant, ticks, time
 * axis, chart size, band and thread count. Each rule that fails goes to Broken with a short
 * reason.
 */
#pragma once

// What every outcome of ParseArguments promises the run: either one line of
// error and nothing else to go on, or options the run can take as they are.
#include "cli/SimOptions.h"
#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"
#include "fuzz/FuzzScratch.h"

#include <cmath>

namespace kavlon::fuzz {

inline bool InRange(SpinValue which, Real v)
{
    // Both ends are inclusive, so a value equal to r.lo or r.hi passes; NaN and the infinities
    // never pass.
    const SpinRange r = RangeOf(which);
    return std::isfinite(v) && v >= r.lo && v <= r.hi;
}

// `quotedNewline`: an argument holds a line break, which an error quoting
// that argument repeats.
inline void CheckParseResult(const sim::ParseResult &result, bool quotedNewline = false)
{
    using sim::SimEvent;
    if (!result.ok()) {
        // An error that quotes an argument holding a line break may hold one itself, so the
        // one-line rule is waived only when the caller says so.
        if (!quotedNewline && result.error.find('\n') != std::string::npos)
            Broken("a parse error runs over more than one line");
        // A failed parse carries no options to check.
        return;
    }
    const sim::SimOptions &o = result.options;
    // With help or version set, none of the remaining fields is checked.
    if (o.help || o.version)
        return;
    if (!PlantInfoOf(o.plant))
        Broken("the plant is outside the table");
    // The custom values are checked after ResolveCustomPlant, in the form the run would use them.
    if (!CustomParametersSound(ResolveCustomPlant(o.custom)))
        Broken("a custom plant value outside its range");
    if (o.ticks < 0)
        Broken("a negative number of ticks");
    if (!InRange(SpinValue::w, o.w) || !InRange(SpinValue::Z, o.z) || !InRange(SpinValue::Kr, o.kr)
        || !InRange(SpinValue::Tn, o.tn) || !InRange(SpinValue::Tv, o.tv)
        || !InRange(SpinValue::y, o.y))
        Broken("a start value outside the operator's range");
    // Only these three lengths pass; for example, 240 is reported.
    if (o.timeAxis != 180 && o.timeAxis != 300 && o.timeAxis != 600)
        Broken("a time axis the charts do not offer");
    // Width must lie in 81..8000 and height in 21..8000, both ends inclusive.
    if (o.chartWidth < 81 || o.chartHeight < 21 || o.chartWidth > 8000 || o.chartHeight > 8000)
        Broken("a chart size the chart arithmetic cannot take");
    // The test is negated as a whole so that a NaN band, which fails both comparisons, is reported
    // too.
    if (!(o.bandPercent > 0 && o.bandPercent <= 100))
        Broken("a tolerance band outside 0..100 per cent");
    // hand follows manual mode through the list: it starts from the option and each mode event
    // sets it, so a y event is judged against the mode in force at its place.
    bool hand = o.hand;
    // lastTick starts at 0, so a negative first tick is reported as out of order as well as
    // outside the run.
    int lastTick = 0;
    for (const SimEvent &e : o.events) {
        if (e.tick < lastTick)
            Broken("the events are not in tick order");
        lastTick = e.tick;
        // A tick equal to o.ticks passes, so an event may sit on the last tick.
        if (e.tick < 0 || e.tick > o.ticks)
            Broken("an event outside the run");
        switch (e.kind) {
        case SimEvent::Kind::w:
            if (!InRange(SpinValue::w, e.value))
                Broken("w out of range");
            break;
        case SimEvent::Kind::z:
            if (!InRange(SpinValue::Z, e.value))
                Broken("z out of range");
            break;
        case SimEvent::Kind::kr:
            if (!InRange(SpinValue::Kr, e.value))
                Broken("kr out of range");
            break;
        case SimEvent::Kind::tn:
            if (!InRange(SpinValue::Tn, e.value))
                Broken("tn out of range");
            break;
        case SimEvent::Kind::tv:
            if (!InRange(SpinValue::Tv, e.value))
                Broken("tv out of range");
            break;
        case SimEvent::Kind::y:
            if (!InRange(SpinValue::y, e.value))
                Broken("y out of range");
            if (!hand)
                Broken("a y change while the controller sets y");
            break;
        case SimEvent::Kind::mode: hand = e.on; break;
        // Kinds not listed carry no value to check.
        default: break;
        }
    }
    if (o.identify && !InRange(SpinValue::y, *o.identify))
        Broken("a step test to an output outside 0..100");
    if (o.identify && o.sweep)
        Broken("a step test and a sweep at once");
    // The count may lie anywhere in 0..256.
    if (o.threads < 0 || o.threads > 256)
        Broken("a thread count the sweep cannot take");
    if (o.sweep) {
        const SweepPlan &sw = *o.sweep;
        // The point count must lie in 1..MaxSweepPoints.
        if (sw.Points() < 1 || sw.Points() > MaxSweepPoints)
            Broken("a sweep with no points or too many");
        if (o.sweepCsv.empty() && o.sweepPng.empty())
            Broken("a sweep that writes nothing");
        // Each axis needs at least one value, a step count of at least 1 and both ends in range;
        // the tv axis is optional and checked only when present.
        const auto axisInRange = [](const SweepAxis &a, SpinValue which) {
            return a.count >= 1 && a.stepSteps >= 1 && InRange(which, a.Lo())
                   && InRange(which, a.Hi());
        };
        if (!axisInRange(sw.kr, SpinValue::Kr) || !axisInRange(sw.tn, SpinValue::Tn)
            || (sw.tv && !axisInRange(*sw.tv, SpinValue::Tv)))
            Broken("a swept value outside the operator's range");
    }
}

} // namespace kavlon::fuzz
