/*
 * Turns kavlon-sim's command line into SimOptions with a sorted list of timed changes, and builds
 * the usage text from the same option table. ParseArguments looks up each argument in Options and
 * hands its value to that entry's Setter, which writes into one shared Reading: the options
 * themselves, the --at changes, the --events file names, the experiment path and the last chart
 * option seen. Only after every argument has been read are the events files and the experiment
 * applied, the options checked against each other, and the changes sorted and checked against
 * --ticks. AnswerWithoutRun then maps a result to an exit status, or to nothing when a run should
 * follow.
 */
#include "cli/SimOptions.h"

#include "cli/ErrorText.h"
#include "cli/TuningOptions.h"
#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"
#include "experiment/ExperimentFile.h"
#include "experiment/ValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

namespace kavlon::sim {

namespace {

// Short local name for QuoteValue, used by every error line in this file.
std::string Quote(const std::string &s) { return QuoteValue(s); }

// Writes a range bound with std::to_chars: the shortest text that reads back to the same value,
// with a decimal point whatever the locale, so 200 reads "200" and 0.1 reads "0.1".
std::string FormatBound(Real v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The chart arithmetic wants an image wider than 80 and taller than 20
// pixels; the upper bound keeps the picture within memory.
constexpr int MinChartWidth = 81;
constexpr int MinChartHeight = 21;
constexpr int MaxChartSide = 8000;

// The error line of a refused value for w, z, kr, tn, tv or y. A value
// outside the operator's range is refused rather than clamped, so a script
// learns of its mistake.
std::string RefusedValue(const std::string &where, const std::string &text, const ValueCheck &c)
{
    // Only an out-of-range fault gets its bounds, as in "--kr: "150" is outside 0..100"; every
    // other fault is reported as not a number.
    if (c.fault == ValueFault::OutOfRange)
        return where + ": " + Quote(text) + " is outside " + FormatBound(c.lo) + ".."
               + FormatBound(c.hi);
    return where + ": " + Quote(text) + " is not a number";
}

// The experiment's start values where the command line gives none; its
// changes before those of --at and --events within a tick; and, without
// --ticks, a run to the last change plus the time axis.
template <typename IsGiven> void ApplyExperiment(Experiment &x, const IsGiven &isGiven,
                                                 SimOptions &o, std::vector<SimEvent> &events)
{
    // Command-line options win: `take` copies a value from the file only when the file has one and
    // the option was not among the valued options given.
    const ExperimentSettings &s = x.settings;
    auto take = [&isGiven](const char *name, auto &field, const auto &fromFile) {
        if (fromFile && !isGiven(name))
            field = *fromFile;
    };
    take("--plant", o.plant, s.plant);
    // The custom plant's values are not looked up by option name: one already set by --ks, --t1
    // and the like stays, and only unset ones take the file's value, which may itself be empty.
    for (const CustomValueInfo &info : CustomValues) {
        const auto i = static_cast<std::size_t>(info.which);
        if (!o.custom[i])
            o.custom[i] = s.custom[i];
    }
    take("--mode", o.hand, s.hand);
    take("--w", o.w, s.w);
    take("--z", o.z, s.z);
    take("--kr", o.kr, s.kr);
    take("--tn", o.tn, s.tn);
    take("--tv", o.tv, s.tv);
    take("--y", o.y, s.y);
    take("--arwu", o.arwu, s.arwu);
    take("--option", o.option, s.option);
    take("--time-axis", o.timeAxis, s.timeAxis);
    // The file's changes go in front of those from --at and --events, so within one tick they come
    // first, as the comment above promises.
    events.insert(events.begin(), std::make_move_iterator(x.events.begin()),
                  std::make_move_iterator(x.events.end()));
    // By now `events` holds the --at changes, the --events files and the file's own changes, and
    // timeAxis may already be the file's. Example: a last change at tick 400 and a time axis of
    // 600 give 1000 ticks; with no changes at all the run lasts one time axis.
    if (!isGiven("--ticks")) {
        int last = 0;
        for (const SimEvent &e : events)
            last = std::max(last, e.tick);
        o.ticks = last + o.timeAxis;
    }
}

// Matches exactly, so the caller lowercases the name first. "reset" is not in the table because
// ParseEvent takes it before looking for '='.
bool KindOfName(const std::string &name, SimEvent::Kind &kind)
{
    static constexpr std::pair<const char *, SimEvent::Kind> names[] = {
        {"w", SimEvent::Kind::w},       {"z", SimEvent::Kind::z},
        {"kr", SimEvent::Kind::kr},     {"tn", SimEvent::Kind::tn},
        {"tv", SimEvent::Kind::tv},     {"y", SimEvent::Kind::y},
        {"arwu", SimEvent::Kind::arwu}, {"option", SimEvent::Kind::option},
        {"mode", SimEvent::Kind::mode},
    };
    for (const auto &[n, k] : names)
        if (name == n) {
            kind = k;
            return true;
        }
    return false;
}

// Returns an error line or an empty string; parsed changes are appended to `events` in file order.
std::string ReadEventsFile(const std::string &path, std::vector<SimEvent> &events)
{
    std::ifstream in(path);
    if (!in)
        return "--events: cannot read " + Quote(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Line numbers count every line, blank and comment lines included, so an error names the
        // line an editor shows.
        ++number;
        // A '#' anywhere starts a comment, not only at the start of a line.
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        // Trimming '\r' as well lets files with Windows line ends parse; a line that is only
        // blanks or a comment is skipped.
        const auto begin = line.find_first_not_of(" \t\r");
        if (begin == std::string::npos)
            continue;
        const auto end = line.find_last_not_of(" \t\r");
        SimEvent e;
        if (std::string err = ParseEvent(line.substr(begin, end - begin + 1), e); !err.empty())
            return "--events " + Quote(path) + " line " + std::to_string(number) + ": " + err;
        events.push_back(std::move(e));
    }
    // bad() tells a read error apart from the normal end of the file, which also ends the loop
    // above.
    if (in.bad())
        return "--events: cannot read " + Quote(path);
    return {};
}

// A change after the last tick never reaches the loop. It still shows where
// the run ends in a picture: the page (--png, --pdf) prints the controller
// title and the switch positions as they stand then, and a reset clears the
// charts of every picture. Anything else there is a mistake in the script.
bool ActsAfterLastTick(SimEvent::Kind kind, const SimOptions &o)
{
    using K = SimEvent::Kind;
    // w, z and y change only the loop and appear in no picture's settings, so at the last tick
    // they fall to the default and are refused.
    switch (kind) {
    case K::reset: return WantsPictures(o);
    case K::stop: return true; // a pause, wherever it stands
    case K::kr:
    case K::tn:
    case K::tv:
    case K::arwu:
    case K::option:
    // Only the page pictures print the controller settings and switches; --charts alone does not
    // let these through.
    case K::mode: return !o.png.empty() || !o.pdf.empty();
    case K::w:
    case K::z:
    case K::y:
    default: return false;
    }
}

// What reading the command line gathers besides the options themselves.
struct Reading {
    // Refers to the result's options, so the setters write straight into what ParseArguments
    // returns.
    SimOptions &o;
    // The --at changes in command-line order; events files and the experiment add theirs later.
    std::vector<SimEvent> events;
    std::vector<std::string> eventFiles;
    std::string chartOption; // the last chart option seen, for the check at the end
    // Empty unless --experiment was given; the file is read only after all arguments.
    std::string experimentPath;
};

// Takes `value` of the option `name` into the reading; an error line or empty.
using Setter = std::string (*)(Reading &r, const std::string &name, const std::string &value);

// Only a one-character value is looked up, so "AB" is refused without a lookup; a negative index
// means an unknown letter.
std::string SetPlant(Reading &r, const std::string &name, const std::string &value)
{
    const int p = value.size() == 1 ? PlantIndexOfLetter(value[0]) : -1;
    if (p < 0)
        return name + ": " + Quote(value) + " is not a plant A..G or X";
    r.o.plant = p;
    return {};
}

// A value of the custom plant: a number in its range on its grid.
template <CustomValue Which>
std::string SetCustom(Reading &r, const std::string &name, const std::string &value)
{
    // CustomValueFits checks range and grid together; when it refuses, the range test decides the
    // message. Example: --ks 0.15 lies inside 0.1..10 but off its tenths grid, so it is "not a
    // multiple of 0.1".
    const SpinRange &range = InfoOf(Which).range;
    Real v = 0;
    if (!ReadReal(value, v).ok())
        return name + ": " + Quote(value) + " is not a number";
    if (!CustomValueFits(Which, v)) {
        if (v < range.lo || v > range.hi)
            return name + ": " + Quote(value) + " is outside " + FormatBound(range.lo) + ".."
                   + FormatBound(range.hi);
        return name + ": " + Quote(value)
               + (range.tenths ? " is not a multiple of 0.1" : " is not a whole number");
    }
    // Setting the slot also marks the value as given: ApplyExperiment then keeps it, and
    // ParseArguments refuses it unless the plant is X.
    r.o.custom[static_cast<std::size_t>(Which)] = v;
    return {};
}

std::string SetTicks(Reading &r, const std::string &name, const std::string &value)
{
    // Any whole number from 0 to the int maximum; ticksGiven records that the run length came from
    // the command line.
    if (!ReadWholeNumber(value, 0, std::numeric_limits<int>::max(), r.o.ticks).ok())
        return name + ": " + Quote(value) + " is not a whole number of 0 or more";
    r.o.ticksGiven = true;
    return {};
}

// One setter per start value: Which selects the operator's range and Field the option to fill, and
// ReadOperatorValue writes the value straight into that field.
template <SpinValue Which, Real SimOptions::*Field>
std::string SetStartValue(Reading &r, const std::string &name, const std::string &value)
{
    if (const ValueCheck c = ReadOperatorValue(Which, value, r.o.*Field); !c.ok())
        return RefusedValue(name, value, c);
    return {};
}

// yGiven is checked only after all arguments against the final mode, so --y may come before or
// after --mode hand.
std::string SetY(Reading &r, const std::string &name, const std::string &value)
{
    if (std::string err = SetStartValue<SpinValue::y, &SimOptions::y>(r, name, value); !err.empty())
        return err;
    r.o.yGiven = true;
    return {};
}

// Reads on or off into the chosen switch field.
template <bool SimOptions::*Field>
std::string SetOnOff(Reading &r, const std::string &name, const std::string &value)
{
    if (!ReadSwitchWord(value, CliOnOff, r.o.*Field).ok())
        return name + ": " + Quote(value) + " is not on or off";
    return {};
}

// o.hand holds the mode switch; "hand" and "regler" are the only words taken.
std::string SetMode(Reading &r, const std::string &name, const std::string &value)
{
    if (!ReadSwitchWord(value, CliMode, r.o.hand).ok())
        return name + ": " + Quote(value) + " is not regler or hand";
    return {};
}

// Parses at once, so a bad --at is reported before any events file is opened; errors get the "--at
// " prefix here because ParseEvent has none.
std::string AddEvent(Reading &r, const std::string &, const std::string &value)
{
    SimEvent e;
    if (std::string err = ParseEvent(value, e); !err.empty())
        return "--at " + err;
    r.events.push_back(std::move(e));
    return {};
}

// Only records the path: files are read after all arguments, in command-line order, and not at all
// when --help or --version is given.
std::string AddEventsFile(Reading &r, const std::string &, const std::string &value)
{
    r.eventFiles.push_back(value);
    return {};
}

// An empty name, as in "--output=", is refused; the value is otherwise taken as given.
template <std::string SimOptions::*Field>
std::string SetFileName(Reading &r, const std::string &name, const std::string &value)
{
    if (value.empty())
        return name + " needs a file name";
    r.o.*Field = value;
    return {};
}

// Only the path is kept; the file is read once the whole command line is known, so that options
// given on it can override the file.
std::string SetExperiment(Reading &r, const std::string &name, const std::string &value)
{
    if (value.empty())
        return name + " needs a file name";
    r.experimentPath = value;
    return {};
}

// Exact lowercase words only.
std::string SetFormat(Reading &r, const std::string &name, const std::string &value)
{
    if (value == "en")
        r.o.format = CsvForm::International;
    else if (value == "de")
        r.o.format = CsvForm::German;
    else
        return name + ": " + Quote(value) + " is not en or de";
    return {};
}

std::string SetBand(Reading &r, const std::string &name, const std::string &value)
{
    // Per cent of the step; the window offers 1, 2 and 5.
    Real p = 0;
    // The range is above 0 and up to 100: 0 is refused, 100 is accepted; bandGiven lets
    // ParseArguments refuse --band without --metrics or --sweep.
    if (!ReadReal(value, p).ok() || p <= 0 || p > 100)
        return name + ": " + Quote(value) + " is not a per cent above 0 up to 100";
    r.o.bandPercent = p;
    r.o.bandGiven = true;
    return {};
}

std::string SetIdentify(Reading &r, const std::string &name, const std::string &value)
{
    // Written plainly: no '+' and no exponent, unlike the start values.
    Real y1 = 0;
    // The 0..100 range is that of the output y.
    if (!ReadOperatorValue(SpinValue::y, value, y1, RealForm::Fixed).ok())
        return name + ": " + Quote(value) + " is not an output y1 of 0..100";
    r.o.identify = y1;
    return {};
}

// The whole value goes to ParseSweep, which fills the sweep fields of the options and returns its
// own error line; the option's name is not passed on.
std::string SetSweep(Reading &r, const std::string &, const std::string &value)
{
    return ParseSweep(value, r.o);
}

// sweepMetricGiven records that the metric was chosen rather than left at its default.
std::string SetSweepMetric(Reading &r, const std::string &name, const std::string &value)
{
    if (value == "iae")
        r.o.sweepMetric = SweepMetric::IAE;
    else if (value == "overshoot")
        r.o.sweepMetric = SweepMetric::Overshoot;
    else if (value == "settling")
        r.o.sweepMetric = SweepMetric::Settling;
    else
        return name + ": " + Quote(value) + " is not iae, overshoot or settling";
    r.o.sweepMetricGiven = true;
    return {};
}

// From 1 to 256 threads.
std::string SetThreads(Reading &r, const std::string &name, const std::string &value)
{
    if (!ReadWholeNumber(value, 1, 256, r.o.threads).ok())
        return name + ": " + Quote(value) + " is not a whole number of 1..256";
    return {};
}

// bodePointsGiven records an explicit count besides the value itself.
std::string SetBodePoints(Reading &r, const std::string &name, const std::string &value)
{
    if (!ReadWholeNumber(value, 2, 100000, r.o.bodePoints).ok())
        return name + ": " + Quote(value) + " is not a whole number of 2..100000";
    r.o.bodePointsGiven = true;
    return {};
}

// Recorded before checking, so the last chart option is named in the "only with --charts, --png or
// --pdf" error. The value is split at the first lowercase 'x': "980x216" gives 980 by 216,
// "980X216" is refused, and so is "80x216" because widths start at 81.
std::string SetChartSize(Reading &r, const std::string &name, const std::string &value)
{
    r.chartOption = name;
    const auto x = value.find('x');
    if (x == std::string::npos
        || !ReadWholeNumber(value.substr(0, x), MinChartWidth, MaxChartSide, r.o.chartWidth).ok()
        || !ReadWholeNumber(value.substr(x + 1), MinChartHeight, MaxChartSide, r.o.chartHeight)
                .ok())
        return name + ": " + Quote(value) + " is not WxH with W " + std::to_string(MinChartWidth)
               + ".." + std::to_string(MaxChartSide) + " and H " + std::to_string(MinChartHeight)
               + ".." + std::to_string(MaxChartSide);
    return {};
}

std::string SetTimeAxis(Reading &r, const std::string &name, const std::string &value)
{
    // Recorded for the same cross-check as --chart-size.
    r.chartOption = name;
    // Written exactly as the charts offer them: "0300" is refused.
    if ((value != "180" && value != "300" && value != "600")
        || !ReadWholeNumber(value, 180, 600, r.o.timeAxis).ok())
        return name + ": " + Quote(value) + " is not 180, 300 or 600";
    return {};
}

std::string SetBackground(Reading &r, const std::string &name, const std::string &value)
{
    // Maps the words black and white onto blackBackground; chartOption is recorded for the
    // cross-check at the end.
    r.chartOption = name;
    if (!ReadSwitchWord(value, {"black", "white", false}, r.o.blackBackground).ok())
        return name + ": " + Quote(value) + " is not white or black";
    return {};
}

// Ignores name and value: for --help, -h and --version a value after '=' arrives here and is
// dropped.
template <bool SimOptions::*Field>
std::string SetFlag(Reading &r, const std::string &, const std::string &)
{
    r.o.*Field = true;
    return {};
}

// How an option is written: with a value (the next argument, or after '='),
// or alone. --help and --version have always let a "=VALUE" pass unread.
enum class Takes { Value, Nothing, NothingAndIgnoresAValue };

// One option: how the command line writes it, what it sets, and its lines in
// the usage text. `help` goes beside the option (or below it, when the option
// is wide), and each further line of it below; nullptr leaves the option out.
struct Option {
    // Compared exactly; no abbreviations are accepted.
    const char *name;
    Takes takes;
    const char *argument; // the value's placeholder in the usage text
    // Called for every appearance of the option, so a repeated option that assigns keeps its last
    // value, while --at and --events pile up.
    Setter set;
    const char *help;
};

// The order here is the order of the usage text. Entries with a null help, such as --t1 or -h, are
// accepted but not listed; the text of a neighbouring entry describes them.
constexpr Option Options[] = {
    {"--plant", Takes::Value, "A|B|C|D|E|F|G|X", SetPlant,
     "plant (default A)\n"
     "  A PT3, B PT3 with dead time, C nonlinear PT3\n"
     "  temperature process, D PT2, E PT2 with integrator,\n"
     "  F PT2 with dead time and compensation,\n"
     "  G PT2 with dead time and 80% compensation,\n"
     "  X the custom plant of the options below"},
    {"--ks", Takes::Value, "V", SetCustom<CustomValue::Ks>,
     "the custom plant (only with --plant X): gain Ks\n"
     "0.1..10 in tenths (default 1); --t1 .. --t4 V: lags\n"
     "in s, 0..200 (default 7, 9, 12, 0; 0 = none);\n"
     "--ti V: integration time in s, 0..1000 (default 0 =\n"
     "no integrator); --tt V: dead time in s, 0..100\n"
     "(default 0); --model-ks, --model-t1 .. --model-t4,\n"
     "--model-tt: the model of the dead-time compensation\n"
     "(--option on; default: the plant's values)"},
    {"--t1", Takes::Value, "V", SetCustom<CustomValue::T1>, nullptr},
    {"--t2", Takes::Value, "V", SetCustom<CustomValue::T2>, nullptr},
    {"--t3", Takes::Value, "V", SetCustom<CustomValue::T3>, nullptr},
    {"--t4", Takes::Value, "V", SetCustom<CustomValue::T4>, nullptr},
    {"--ti", Takes::Value, "V", SetCustom<CustomValue::Ti>, nullptr},
    {"--tt", Takes::Value, "V", SetCustom<CustomValue::Tt>, nullptr},
    {"--model-ks", Takes::Value, "V", SetCustom<CustomValue::ModelKs>, nullptr},
    {"--model-t1", Takes::Value, "V", SetCustom<CustomValue::ModelT1>, nullptr},
    {"--model-t2", Takes::Value, "V", SetCustom<CustomValue::ModelT2>, nullptr},
    {"--model-t3", Takes::Value, "V", SetCustom<CustomValue::ModelT3>, nullptr},
    {"--model-t4", Takes::Value, "V", SetCustom<CustomValue::ModelT4>, nullptr},
    {"--model-tt", Takes::Value, "V", SetCustom<CustomValue::ModelTt>, nullptr},
    {"--ticks", Takes::Value, "N", SetTicks, "simulated seconds to run (default 600)"},
    {"--w", Takes::Value, "V", SetStartValue<SpinValue::w, &SimOptions::w>,
     "set point, 0..800 (default 500)"},
    {"--z", Takes::Value, "V", SetStartValue<SpinValue::Z, &SimOptions::z>,
     "disturbance, -200..200 (default 0)"},
    {"--kr", Takes::Value, "V", SetStartValue<SpinValue::Kr, &SimOptions::kr>,
     "gain Kr, 0..100 (default 4; 0 = P part off)"},
    {"--tn", Takes::Value, "V", SetStartValue<SpinValue::Tn, &SimOptions::tn>,
     "reset time Tn, 0..200 (default 45; 0 = I part off)"},
    {"--tv", Takes::Value, "V", SetStartValue<SpinValue::Tv, &SimOptions::tv>,
     "derivative time Tv, 0..100 (default 0; 0 = D part off)"},
    {"--y", Takes::Value, "V", SetY, "manual output y, 0..100 (default 0); only with --mode hand"},
    {"--arwu", Takes::Value, "on|off", SetOnOff<&SimOptions::arwu>,
     "anti-reset-windup switch (default off)"},
    {"--option", Takes::Value, "on|off", SetOnOff<&SimOptions::option>,
     "option switch (default off): StrK for plant C,\n"
     "TotK for plants F and G, no effect on the others"},
    {"--mode", Takes::Value, "regler|hand", SetMode, "mode switch (default regler)"},
    {"--at", Takes::Value, "T:NAME=VALUE", AddEvent,
     "operator change after tick T, before tick T+1\n"
     "(repeatable); NAME is w, z, kr, tn, tv, y, arwu,\n"
     "option or mode; --at T:reset restarts the loop from\n"
     "rest with the current switch positions"},
    {"--events", Takes::Value, "FILE", AddEventsFile,
     "the same changes from a file, one T:NAME=VALUE per\n"
     "line; blank lines and # comments are allowed"},
    {"--output", Takes::Value, "FILE", SetFileName<&SimOptions::output>,
     "write the CSV to FILE (default standard output)"},
    {"--format", Takes::Value, "en|de", SetFormat,
     "en (default): the CSV described above; de: for a\n"
     "German spreadsheet: UTF-8 with byte-order mark, ';'\n"
     "between values, decimal comma, a text block about\n"
     "the run above German column names, and further\n"
     "columns Hand, ARWU, TotK, StrK (0 or 1) and Ereignis\n"
     "(the changes that acted before that tick)"},
    {"--charts", Takes::Value, "FILE.png", SetFileName<&SimOptions::charts>,
     "after the run, write both live charts as a PNG picture\n"
     "(controller chart above the plant chart), drawn tick by\n"
     "tick as the window draws them"},
    {"--png", Takes::Value, "FILE", SetFileName<&SimOptions::png>,
     "after the run, write the picture that Ctrl+C copies in\n"
     "the window: 950 x 1425 pixels with titles, both charts,\n"
     "legends and the current settings"},
    {"--pdf", Takes::Value, "FILE", SetFileName<&SimOptions::pdf>,
     "after the run, print the same document to a PDF file\n"
     "(one A4 page, portrait, 600 dpi)"},
    {"--bw", Takes::Nothing, "", SetFlag<&SimOptions::blackAndWhite>,
     "black-and-white line styles instead of colours in the\n"
     "--png and --pdf output"},
    {"--reference", Takes::Value, "FILE.csv", SetFileName<&SimOptions::reference>,
     "draw the x and y of a previous run (a CSV this program\n"
     "wrote; its last run from rest) as a pale reference\n"
     "under the traces of --charts, --png and --pdf, tick by\n"
     "tick at the same simulated times"},
    {"--metrics", Takes::Value, "FILE", SetFileName<&SimOptions::metrics>,
     "write the step segments of the run and their figures as\n"
     "CSV: start,end,kind,delta,band,rise,settling,overshoot,\n"
     "emax,steady_error,iae (one row per segment; a segment\n"
     "starts at a step of w or Z and ends at the next change\n"
     "acting on the loop; a change of w less than 10 ticks\n"
     "after the previous one, with no other change between,\n"
     "continues that step: same start, delta and band from\n"
     "the whole change; the same for Z; empty fields where a\n"
     "figure does not exist)"},
    {"--band", Takes::Value, "P", SetBand,
     "tolerance band for --metrics in per cent of the step\n"
     "(default 2)"},
    {"--experiment", Takes::Value, "FILE", SetExperiment,
     "run an experiment file (*.kversuch): its plant, start\n"
     "values, switches, time axis and timed changes; options\n"
     "given as well override its values, --at and --events\n"
     "add changes; without --ticks the run lasts until the\n"
     "last change plus the time axis; a Stop pauses the\n"
     "window's timer and changes nothing here"},
    {"--identify", Takes::Value, "Y1", SetIdentify,
     "step test instead of the CSV run: after the --ticks\n"
     "ticks (default 0 here) switch to manual mode (y stays\n"
     "at its last value y0, or --y with --mode hand), set y\n"
     "to Y1 and record x once a second until it settles\n"
     "(|x(k) - x(k-30)| <= 0.5 % of |x(k) - x0|) or 1200 s\n"
     "have passed; write to --output or standard output a\n"
     "CSV block quantity,value (t0, y0, y1, x0, x_end,\n"
     "seconds, settled, at_rest, inflection, slope, ta, tb,\n"
     "tu, tg, ks, and a German note when something is\n"
     "missing or unreliable; at_rest is 0 when x moved by\n"
     "more than 4 in the 30 ticks before the step), an\n"
     "empty line and the rule table rule,controller,kr,tn,\n"
     "tv,kr_set,tn_set,tv_set (Ziegler-Nichols and\n"
     "Chien-Hrones-Reswick; no rows when x did not settle)"},
    {"--sweep", Takes::Value, "kr=LO:HI:STEP,tn=LO:HI:STEP[,tv=LO:HI:STEP]", SetSweep,
     "tuning map instead of the CSV run: the scenario (plant,\n"
     "start values, --at changes, --ticks) once per grid\n"
     "point (Kr and Tv in tenths, Tn whole), figures of each\n"
     "run's first step segment (--band applies)"},
    {"--sweep-csv", Takes::Value, "FILE", SetFileName<&SimOptions::sweepCsv>,
     "one row per point: kr,tn,tv,rise,settling,overshoot,\n"
     "emax,steady_error,iae (Kr fastest, then Tn, then Tv)"},
    {"--sweep-png", Takes::Value, "FILE", SetFileName<&SimOptions::sweepPng>,
     "heat map of --sweep-metric over Kr and Tn, one map per\n"
     "Tv value; hatched cells never settled or settled only\n"
     "in the last tenth of the run, a ring marks the best\n"
     "settled cell"},
    {"--sweep-metric", Takes::Value, "iae|overshoot|settling", SetSweepMetric,
     "the map's metric (default iae)"},
    {"--threads", Takes::Value, "N", SetThreads,
     "threads of --sweep (default one per core); the files\n"
     "are the same whatever N"},
    {"--bode", Takes::Value, "FILE", SetFileName<&SimOptions::bode>,
     "open-loop frequency response instead of the CSV run, of\n"
     "the loop as it stands after --ticks (default 0 here):\n"
     "the loop cut at the controller's output, its limits\n"
     "removed, manual mode taken as controller mode; CSV\n"
     "omega,re,im,amplitude,amplitude_db,phase_deg on a\n"
     "logarithmic grid from 1e-4 to pi rad/s"},
    {"--bode-points", Takes::Value, "N", SetBodePoints,
     "points of --bode (default 400, 2..100000)"},
    {"--bode-png", Takes::Value, "FILE", SetFileName<&SimOptions::bodePng>,
     "the Bode diagram and the Ortskurve of that loop"},
    {"--margins", Takes::Nothing, "", SetFlag<&SimOptions::margins>,
     "stability margins of that loop to --output or standard\n"
     "output: quantity,value rows omega_d, phase_margin_deg,\n"
     "omega_pi, gain_margin, gain_margin_db, kr_krit, t_krit\n"
     "(empty when absent), an empty line and the rule table\n"
     "of the oscillation method in --identify's form"},
    {"--chart-size", Takes::Value, "WxH", SetChartSize,
     "size of each live chart image (default 980x216)"},
    {"--time-axis", Takes::Value, "180|300|600", SetTimeAxis,
     "chart window in seconds (default 600)"},
    {"--background", Takes::Value, "white|black", SetBackground,
     "live chart background (default white); --png and --pdf\n"
     "are always black on white\n"
     "(these three only with --charts, --png or --pdf)"},
    {"--help", Takes::NothingAndIgnoresAValue, "", SetFlag<&SimOptions::help>, "show this text"},
    {"-h", Takes::NothingAndIgnoresAValue, "", SetFlag<&SimOptions::help>, nullptr},
    {"--version", Takes::NothingAndIgnoresAValue, "", SetFlag<&SimOptions::version>,
     "show the version"},
};

// A linear search for an exact name; nullptr for an unknown option.
const Option *FindOption(const std::string &name)
{
    for (const Option &opt : Options)
        if (name == opt.name)
            return &opt;
    return nullptr;
}

// Printed before the table of options.
constexpr const char *UsageHead = R"(Usage: kavlon-sim [options]
Runs the Kavlon 2 control loop without a window and writes one CSV row per
simulated second (tick): t,w,x,y,yp,yi,yd,Z,CompSignal.

Options:
  (every option that takes a value may also be written --NAME=VALUE)
)";

// Printed after the table of options.
constexpr const char *UsageTail = R"(
Values use a decimal point. A value outside its range, an unknown option or a
change after the last tick is an error: one line on standard error and exit
status 2, and nothing is written. A change at T = N (after the last tick of
--ticks N) reaches no tick: it is allowed only where the end of the run shows
it, a reset in --charts, --png and --pdf, and Kr, Tn, Tv and the switches in
the settings that --png and --pdf print.
)";

// The column where the options' texts begin.
constexpr std::size_t HelpColumn = 25;

// Each option's name and placeholder, then its help starting at HelpColumn. Example: "  --ticks N"
// is 11 characters and is padded with 14 spaces; "  --plant A|B|C|D|E|F|G|X" is 25, more than the
// 23 that leave two spaces, so its help starts on the next line, indented 25 spaces.
std::string MakeUsageText()
{
    std::string text = UsageHead;
    for (const Option &opt : Options) {
        if (!opt.help)
            continue;
        std::string head = std::string("  ") + opt.name;
        if (*opt.argument)
            head.append(" ").append(opt.argument);
        text += head;
        if (head.size() + 2 <= HelpColumn)
            text.append(HelpColumn - head.size(), ' ');
        else
            text.append("\n").append(HelpColumn, ' ');
        // Each '\n' inside the help is followed by the same indent, so its further lines line up
        // below the first.
        for (const char *c = opt.help; *c; ++c) {
            text += *c;
            if (*c == '\n')
                text.append(HelpColumn, ' ');
        }
        text += '\n';
    }
    return text + UsageTail;
}

} // namespace

// The event is reset first and keeps the whole text for later error lines. The tick is everything
// before the first colon: "30:kr=2.5" gives tick 30, name kr and value 2.5.
std::string ParseEvent(const std::string &text, SimEvent &event)
{
    event = SimEvent{};
    event.text = text;
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return Quote(text) + " is not T:NAME=VALUE or T:reset";
    if (!ReadWholeNumber(text.substr(0, colon), 0, std::numeric_limits<int>::max(), event.tick)
             .ok())
        return Quote(text) + ": the tick " + Quote(text.substr(0, colon))
               + " is not a whole number of 0 or more";
    const std::string rest = text.substr(colon + 1);
    // "reset" must be written exactly so, while the other names are lowercased below.
    if (rest == "reset") {
        event.kind = SimEvent::Kind::reset;
        return {};
    }
    const auto eq = rest.find('=');
    if (eq == std::string::npos)
        return Quote(text) + " is not T:NAME=VALUE or T:reset";
    std::string name = rest.substr(0, eq);
    // The name is lowercased, so "KR" is accepted; an unknown name is quoted below as it was
    // written.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string value = rest.substr(eq + 1);
    if (!KindOfName(name, event.kind))
        return Quote(text) + ": unknown name " + Quote(rest.substr(0, eq))
               + " (w, z, kr, tn, tv, y, arwu, option, mode or reset)";
    switch (event.kind) {
    case SimEvent::Kind::arwu:
    case SimEvent::Kind::option:
        if (!ReadSwitchWord(value, CliOnOff, event.on).ok())
            return Quote(text) + ": " + name + " takes on or off";
        return {};
    case SimEvent::Kind::mode:
        if (!ReadSwitchWord(value, CliMode, event.on).ok())
            return Quote(text) + ": mode takes regler or hand";
        return {};
    default:
        // Every other kind (w, z, kr, tn, tv, y) is a number in the range of its operator value,
        // found through SpinValueOf.
        if (const ValueCheck c = ReadOperatorValue(SpinValueOf(event.kind), value, event.value);
            !c.ok())
            return RefusedValue(Quote(text), value, c);
        return {};
    }
}

ParseResult ParseArguments(const std::vector<std::string> &args)
{
    ParseResult result;
    SimOptions &o = result.options;
    // The reading writes into result.options through its reference, and `events` names the
    // reading's own list.
    Reading reading{o, {}, {}, {}, {}};
    std::vector<SimEvent> &events = reading.events;
    // Only options that take a value, by name; the experiment's isGiven looks here, so flags never
    // block a value from the file.
    std::vector<std::string> given; // the valued options on the command line
    // Returns a copy of the result with the error set, so every refusal is a one-line return.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        // Only arguments starting with "--" are split, at the first '=': "--at=30:kr=2" gives the
        // name "--at" and the value "30:kr=2", while "-h=x" stays whole and is an unknown option.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            hasValue = true;
        }
        const Option *opt = FindOption(arg);
        // The error quotes the argument as written, including any "=VALUE".
        if (!opt)
            return fail("unknown option " + Quote(args[i]) + " (see --help)");
        if (opt->takes == Takes::Nothing && hasValue)
            return fail(arg + " takes no value");
        if (opt->takes == Takes::Value) {
            if (!hasValue) {
                // The next argument is taken as the value whatever it looks like, so "--output
                // --bw" writes to a file named "--bw".
                if (i + 1 >= args.size())
                    return fail(arg + " needs a value");
                value = args[++i];
            }
            given.push_back(arg);
        }
        if (std::string err = opt->set(reading, arg, value); !err.empty())
            return fail(err);
    }
    // --help and --version skip the events files, the experiment and all cross-checks, so "--help
    // --bw" succeeds; an unknown or badly valued option anywhere still fails first.
    if (o.help || o.version)
        return result;

    // Read after the --at changes, so their changes follow them in the list until sorted.
    for (const std::string &file : reading.eventFiles)
        if (std::string err = ReadEventsFile(file, events); !err.empty())
            return fail(err);

    if (!reading.experimentPath.empty()) {
        ExperimentReadResult x = ReadExperimentFile(reading.experimentPath);
        if (!x.ok())
            return fail("--experiment " + Quote(reading.experimentPath) + ": " + x.error);
        const auto isGiven = [&given](const char *name) {
            return std::find(given.begin(), given.end(), name) != given.end();
        };
        // Runs after the events files, so a run length derived from the experiment covers every
        // change from every source.
        ApplyExperiment(x.experiment, isGiven, o, events);
        o.experimentTitle = x.experiment.title;
    }

    // These checks come after the experiment, since it may have set values that they test against.
    const std::string &chartOption = reading.chartOption;
    if (!chartOption.empty() && o.charts.empty() && o.png.empty() && o.pdf.empty())
        return fail(chartOption + ": only with --charts, --png or --pdf");
    if (o.blackAndWhite && o.png.empty() && o.pdf.empty())
        return fail("--bw: only with --png or --pdf");
    if (!o.reference.empty() && !WantsPictures(o))
        return fail("--reference: only with --charts, --png or --pdf");

    // The plant may come from the experiment, so a custom value given with a file whose plant is
    // not X is refused here too.
    if (o.plant != CustomPlantIndex)
        for (const CustomValueInfo &info : CustomValues)
            if (o.custom[static_cast<std::size_t>(info.which)])
                return fail(std::string(info.option) + ": only with --plant X");

    if (std::string err = CheckTuningOptions(o); !err.empty())
        return fail(err);
    if (o.bandGiven && o.metrics.empty() && !o.sweep)
        return fail("--band: only with --metrics or --sweep");

    // o.hand is final here, after the experiment; only the start value is tested, while y changes
    // in the schedule are checked below.
    if (o.yGiven && !o.hand)
        return fail("--y: only with --mode hand (the controller sets y otherwise)");

    // The sort comes before the checks, so the search for a y change outside hand mode follows the
    // order in which the changes act on the loop.
    SortSchedule(events);
    // y is only set while the mode switch stands on "Hand", as the window
    // allows it; the changes are checked in their order.
    const SimEvent *yOutsideHand = FirstYOutsideHandMode(events, o.hand);
    // Example with --ticks 600: "601:w=300" is beyond the run; "600:w=300" acts on nothing and is
    // refused; "600:reset" passes with --charts.
    for (const SimEvent &e : events) {
        if (e.tick > o.ticks)
            return fail("event " + Quote(e.text) + ": tick " + std::to_string(e.tick)
                        + " is beyond --ticks " + std::to_string(o.ticks));
        if (e.tick == o.ticks && !ActsAfterLastTick(e.kind, o))
            return fail("event " + Quote(e.text) + ": tick " + std::to_string(e.tick)
                        + " is the last tick of --ticks " + std::to_string(o.ticks)
                        + ", so the change would act on nothing");
        // Compares addresses: only the one change that FirstYOutsideHandMode found is refused, and
        // a null result matches none.
        if (&e == yOutsideHand)
            return fail("event " + Quote(e.text) + ": y can be set only in mode hand");
    }
    // The sorted, checked list becomes the options' schedule; the reading's list is left empty.
    o.events = std::move(events);
    return result;
}

const char *UsageText()
{
    // Built on the first call and kept for the whole program, so the returned pointer stays valid.
    static const std::string text = MakeUsageText();
    return text.c_str();
}

std::optional<int> AnswerWithoutRun(const ParseResult &parsed)
{
    // Errors are checked first, so a refused command line gives exit status 2 even when --help was
    // among its arguments.
    if (!parsed.ok()) {
        ReportError(parsed.error);
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("kavlon-sim %s\n", KAVLON_VERSION);
        return 0;
    }
    // No answer: the caller goes on to run with the parsed options.
    return std::nullopt;
}

} // namespace kavlon::sim
