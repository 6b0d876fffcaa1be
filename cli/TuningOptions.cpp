/*
 * Checks the tuning options of kavlon-sim. ParseSweep splits the --sweep text at commas into kr,
 * tn and an optional tv axis. Each axis goes through ParseSweepAxis into a SweepPlan, which is
 * stored in the options only when kr and tn are both present and the grid stays within
 * MaxSweepPoints. CheckTuningOptions runs once all options are read. It checks the frequency
 * options first, then rejects combinations of --identify, --sweep, output files and CSV format
 * that the commands cannot serve. Last, it fills in defaults: ticks 0 without --ticks, and the
 * sweep's fixed Tv.
 */
#include "cli/TuningOptions.h"

#include "cli/ErrorText.h"
#include "cli/SimOptions.h"

namespace kavlon::sim {

std::string ParseSweep(const std::string &text, SimOptions &o)
{
    SweepPlan plan;
    bool kr = false, tn = false;
    std::size_t begin = 0;
    // Uses `<=` so the part after the last comma is read too. For "kr=1:2:1,tn=10:20:10" the parts
    // are "kr=1:2:1" (end 8) and "tn=10:20:10" (end = size); then begin = size+1 ends the loop. An
    // empty text or a trailing comma yields an empty part, which is rejected below.
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(begin, end - begin);
        const auto eq = part.find('=');
        // Without '=', substr(0, npos) takes the whole part, so a bare "kr" is matched as a name
        // and gets the more pointed message below.
        const std::string name = part.substr(0, eq);
        SpinValue which{};
        bool *seen = nullptr;
        // tv has no flag of its own; it counts as seen once plan.tv holds an axis.
        bool tvSeen = plan.tv.has_value();
        if (name == "kr") {
            which = SpinValue::Kr;
            seen = &kr;
        } else if (name == "tn") {
            which = SpinValue::Tn;
            seen = &tn;
        } else if (name == "tv") {
            which = SpinValue::Tv;
            seen = &tvSeen;
        } else {
            return "--sweep: " + QuoteValue(part) + " is not kr=, tn= or tv=LO:HI:STEP";
        }
        if (eq == std::string::npos)
            return "--sweep: " + QuoteValue(part) + " is not " + name + "=LO:HI:STEP";
        if (*seen)
            return "--sweep: " + name + " is given twice";
        // The tv axis is created only when tv is given.
        SweepAxis &axis = which == SpinValue::Kr   ? plan.kr
                          : which == SpinValue::Tn ? plan.tn
                                                   : plan.tv.emplace();
        if (std::string err = ParseSweepAxis(part.substr(eq + 1), which, axis); !err.empty())
            return "--sweep: " + QuoteValue(part) + " " + err;
        *seen = true;
        begin = end + 1;
    }
    if (!kr || !tn)
        return "--sweep: " + QuoteValue(text) + " needs both kr= and tn=";
    // The limit applies to the product of the axes' point counts, as SweepPlan::Points reports it.
    if (plan.Points() > MaxSweepPoints)
        return "--sweep: " + std::to_string(plan.Points()) + " points are more than "
               + std::to_string(MaxSweepPoints);
    // The plan is stored only after every check passes; on any error o.sweep is left as it was.
    o.sweep = plan;
    return {};
}

namespace {

// The checks of --bode, --bode-png and --margins, which analyse the loop
// instead of running it.
std::string CheckFrequencyOptions(SimOptions &o)
{
    // Rejected even when no frequency analysis is wanted.
    if (o.bodePointsGiven && o.bode.empty())
        return "--bode-points: only with --bode";
    if (!WantsFrequency(o))
        return {};
    // Messages name the first of the three options given.
    const std::string what = !o.bode.empty()      ? "--bode"
                             : !o.bodePng.empty() ? "--bode-png"
                                                  : "--margins";
    if (o.identify)
        return what + " and --identify: one at a time";
    if (o.sweep)
        return what + " and --sweep: one at a time";
    if (!o.metrics.empty() || WantsPictures(o))
        return what + ": not with --metrics, --charts, --png or --pdf";
    if (o.format != CsvForm::International)
        return what + ": writes its own CSV, not --format de";
    if (!o.margins && !o.output.empty())
        return "--output: only with --margins here (--bode and --bode-png write their own files)";
    // Without --ticks the analysis is of the loop as it starts.
    if (!o.ticksGiven)
        o.ticks = 0; // the loop as it starts
    return {};
}

} // namespace

std::string CheckTuningOptions(SimOptions &o)
{
    // The frequency checks come first, so their messages win when both groups conflict.
    if (std::string err = CheckFrequencyOptions(o); !err.empty())
        return err;
    const bool sweep = o.sweep.has_value();
    if (o.identify && sweep)
        return "--identify and --sweep: one at a time";
    if (o.identify || sweep) {
        const std::string what = o.identify ? "--identify" : "--sweep";
        if (!o.metrics.empty() || WantsPictures(o))
            return what + ": not with --metrics, --charts, --png or --pdf";
        if (o.format != CsvForm::International)
            return what + ": writes its own CSV, not --format de";
    }
    // Set after the checks above so that --ticks, when given, still decides where the step test
    // starts.
    if (o.identify && !o.ticksGiven)
        o.ticks = 0; // the step from rest
    if (sweep) {
        if (!o.output.empty())
            return "--sweep: writes --sweep-csv and --sweep-png, not --output";
        if (o.sweepCsv.empty() && o.sweepPng.empty())
            return "--sweep: needs --sweep-csv FILE or --sweep-png FILE";
        // Copies the run's Tv into the plan.
        o.sweep->fixedTv = o.tv;
    } else {
        // The sweep's own options are rejected when there is no --sweep.
        if (!o.sweepCsv.empty())
            return "--sweep-csv: only with --sweep";
        if (!o.sweepPng.empty())
            return "--sweep-png: only with --sweep";
        if (o.sweepMetricGiven)
            return "--sweep-metric: only with --sweep";
        if (o.threads != 0)
            return "--threads: only with --sweep";
    }
    return {};
}

} // namespace kavlon::sim
