/*
 * Builds the German evaluation texts as UTF-8 strings: the figures-box lines, the one-line
 * summary, the cursor read-out and the table cells of a step segment. Every number goes through
 * the NumberWords passed in, so the same sentences come out with a window's locale or with
 * GermanNumberWords. GermanNumberWords writes a decimal comma and dot grouping itself. Shared
 * helpers build the heading and the six figure items, which the box and the line then join in
 * their own ways. A missing optional figure or sample becomes the dash NoValue.
 */
#include "charts/EvaluationWords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace kavlon {

namespace {

const std::string NoValue = "\u2013"; // "–"

// Beyond this a scaled value no longer fits a whole number.
constexpr Real LargestFixed = 1e12L;

// "1234567" as "1.234.567".
std::string Grouped(const std::string &digits)
{
    // A dot goes before digit i when the digits left, n - i, are a multiple of three: for
    // "1234567" (n = 7) that is before i = 1 (6 left) and i = 4 (3 left). The i > 0 test keeps
    // "123456" from starting with a dot.
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

// Whole numbers and one decimal in the one format of displayed numbers.
std::string Whole(const NumberWords &n, Real v) { return n.Fixed(v, 0); }

std::string OneDecimal(const NumberWords &n, Real v) { return n.Fixed(v, 1); }

// One decimal where it says something, none for whole values (a step of 500).
std::string Compact(const NumberWords &n, Real v)
{
    // The test uses the rounded tenths, so a value that rounds to a whole tenth-free number is
    // printed whole: 500 gives 5000 tenths and "500", 499.96 gives 5000 tenths and "500" rather
    // than "500,0", and 2.3 gives 23 tenths and one decimal. The clamp keeps the product finite
    // for huge inputs.
    const Real tenths = std::nearbyint(Clamp(v, -1.0e15L, 1.0e15L) * 10);
    return std::fmod(tenths, 10.0L) == 0 ? Whole(n, tenths / 10) : OneDecimal(n, v);
}

std::string Seconds(const NumberWords &n, const std::optional<Real> &v)
{
    // The " s" unit is only added to a present value; a missing one is the bare dash.
    return v ? Whole(n, *v) + " s" : NoValue;
}

std::string Fixed(const NumberWords &n, const std::optional<Real> &v, int decimals = 1)
{
    return v ? n.Fixed(*v, decimals) : NoValue;
}

std::string KindWords(StepKind kind)
{
    return kind == StepKind::SetPoint ? "F\u00FChrungssprung" : "St\u00F6rsprung";
}

// The traces a cursor reads on each chart, in read-out order. The second
// cursor adds the difference of the chart's main trace: y above, x below.
struct ReadoutTrace {
    CurveIndex curve;
    const char *name;
};
constexpr ReadoutTrace ControllerReadout[] = {
    {CurveY, "y"}, {CurveYp, "yp"}, {CurveYi, "yi"}, {CurveYd, "yd"}};
constexpr ReadoutTrace PlantReadout[] = {{CurveW, "w"}, {CurveX, "x"}, {CurveZ, "Z"}};

// Start is written in whole seconds, while the step size and band use Compact so that a whole step
// reads "500" without ",0".
std::string StepHead(const NumberWords &n, const StepSegment &s)
{
    return KindWords(s.Kind) + std::string(" t = ") + Whole(n, s.Start)
           + std::string(" s, \u0394 = ") + Compact(n, s.Delta) + std::string(", Band \u00B1")
           + Compact(n, s.Band);
}

std::vector<std::string> FigureItems(const NumberWords &n, const StepSegment &s)
{
    const std::string overshoot = s.Overshoot ? OneDecimal(n, *s.Overshoot) + " %" : NoValue;
    // Both the box and the one-line form use these six items in this order, so the order here is
    // the order of both texts.
    return {std::string("Anregelzeit ") + Seconds(n, s.Rise),
            std::string("Ausregelzeit ") + Seconds(n, s.Settling),
            std::string("\u00DCberschwingweite ") + overshoot,
            std::string("e max ") + Fixed(n, s.MaxError),
            std::string("bleibende Abw. ") + Fixed(n, s.SteadyError),
            std::string("IAE ") + (s.IAE ? Whole(n, *s.IAE) : NoValue)};
}

} // namespace

std::string GermanNumberWords::Fixed(Real value, int decimals) const
{
    // Non-finite values give an empty string, not the dash.
    if (!std::isfinite(value))
        return {};
    // From 1e12 on, scaling by up to 10^6 could leave the long long range, so the text comes from
    // General instead. Its integer part is then regrouped: 1234567890123.5 gives "1234567890123,5"
    // and then "1.234.567.890.123,5". Exponent forms are returned unchanged.
    if (std::fabs(value) >= LargestFixed) {
        const std::string text = General(value);
        if (text.find('e') != std::string::npos)
            return text;
        const bool negative = text.front() == '-';
        const std::size_t comma = text.find(',');
        // The length subtracts the sign's offset so that the substring stops exactly at the comma.
        const std::string whole =
            text.substr(negative ? 1 : 0, comma == std::string::npos ? std::string::npos
                                                                     : comma - (negative ? 1 : 0));
        return std::string(negative ? "-" : "") + Grouped(whole)
               + (comma == std::string::npos ? "" : text.substr(comma));
    }
    // Decimals are held to 0..6, so scale is at most 10^6.
    decimals = std::clamp(decimals, 0, 6);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The rounding goes to the whole number of scaled units, and in the default rounding mode
    // halves go to even. The sign is taken from the rounded units, which keeps "-0" out: -0.04
    // with one decimal gives units 0 and "0,0", while -1.25 gives -12 units and "-1,2".
    const long long units = std::llrint(value * static_cast<Real>(scale));
    const long long magnitude = units < 0 ? -units : units;
    std::string text = Grouped(std::to_string(magnitude / scale));
    if (decimals > 0) {
        // The remainder is left-padded with zeros to `decimals` digits: 1005 units at scale 100
        // give fraction "5", written as "10,05".
        const std::string fraction = std::to_string(magnitude % scale);
        text +=
            ',' + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return units < 0 ? std::string("-") + text : text;
}

std::string GermanNumberWords::Count(long long value) const
{
    // The sign and the digits are handled apart so that only the digits are grouped: -1234567
    // gives "-1.234.567".
    const std::string digits = std::to_string(value < 0 ? -value : value);
    return std::string(value < 0 ? "-" : "") + Grouped(digits);
}

std::string GermanNumberWords::General(Real value) const
{
    if (!std::isfinite(value))
        return {};
    // -0 compares equal to 0, so this assignment drops its sign.
    if (value == 0)
        value = 0; // no "-0"
    char buf[64];
    // %Lg gives at most 15 significant digits and drops trailing zeros. It switches to exponent
    // form for very large or small magnitudes, and Fixed then passes that form through.
    std::snprintf(buf, sizeof buf, "%.15Lg", value);
    std::string text = buf;
    // The C library's own locale may already write a decimal comma.
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::vector<std::string> FiguresBoxWords(const StepSegment &segment, bool open,
                                         const NumberWords &numbers)
{
    std::string head = StepHead(numbers, segment);
    if (open)
        head += " (vorl\u00E4ufig)";
    std::vector<std::string> lines{head};
    const std::vector<std::string> items = FigureItems(numbers, segment);
    lines.insert(lines.end(), items.begin(), items.end());
    return lines;
}

std::string FiguresLineWords(const StepSegment &segment, bool open, const NumberWords &numbers)
{
    std::string head = StepHead(numbers, segment);
    if (open)
        head += ", vorl\u00E4ufig";
    std::string line = std::string("Kennwerte (") + head + "): ";
    const std::vector<std::string> items = FigureItems(numbers, segment);
    for (std::size_t i = 0; i < items.size(); ++i)
        line += (i ? "; " : "") + items[i];
    return line;
}

std::vector<std::string> CursorReadoutWords(bool plant, std::optional<std::int32_t> first,
                                            std::optional<std::int32_t> second,
                                            const SampleAtTick &sample, const NumberWords &numbers)
{
    // The first cursor wins; with only the second shown, its tick is the one read.
    const std::optional<std::int32_t> shown = first ? first : second;
    if (!shown)
        return {};
    std::vector<std::string> lines{std::string("t = ") + Whole(numbers, *shown) + " s"};
    const auto add = [&](const ReadoutTrace &t) {
        lines.push_back(std::string(t.name) + std::string(" = ")
                        + Fixed(numbers, sample(t.curve, *shown)));
    };
    if (plant)
        std::for_each(std::begin(PlantReadout), std::end(PlantReadout), add);
    else
        std::for_each(std::begin(ControllerReadout), std::end(ControllerReadout), add);
    if (first && second) {
        // The main trace is taken by position in the readout arrays (x is second on the plant
        // chart, y is first on the controller chart), so reordering those arrays changes which
        // difference is shown.
        const ReadoutTrace main = plant ? PlantReadout[1] : ControllerReadout[0];
        const std::optional<Real> a = sample(main.curve, *first);
        const std::optional<Real> b = sample(main.curve, *second);
        // Δt is second minus first and is negative when the second cursor lies left of the first.
        // The trace difference b - a needs both samples, otherwise it shows the dash.
        lines.push_back("\u0394t = " + Whole(numbers, *second - *first) + " s");
        lines.push_back("\u0394" + std::string(main.name) + " = "
                        + (a && b ? OneDecimal(numbers, *b - *a) : NoValue));
    }
    return lines;
}

std::string ReferenceLegendWords(bool plant) { return plant ? "Referenz: x" : "Referenz: y"; }

std::vector<std::string> FiguresTableTitles()
{
    return {"Lauf",
            "Beginn [s]",
            "Art",
            "\u0394",
            "Band",
            "Anregelzeit [s]",
            "Ausregelzeit [s]",
            "\u00DCberschwingweite [%]",
            "e max",
            "bleibende Abw.",
            "IAE"};
}

std::vector<std::string> FiguresTableCells(const StepSegment &s, const NumberWords &numbers)
{
    // Unlike the box, the table writes the step size and band with General, with no grouping and
    // up to 15 digits. Times and IAE get no decimals and the other figures one, each as a dash
    // when missing.
    return {numbers.Count(s.Run),
            numbers.Count(s.Start),
            KindWords(s.Kind),
            numbers.General(s.Delta),
            std::string("\u00B1") + numbers.General(s.Band),
            Fixed(numbers, s.Rise, 0),
            Fixed(numbers, s.Settling, 0),
            Fixed(numbers, s.Overshoot, 1),
            Fixed(numbers, s.MaxError, 1),
            Fixed(numbers, s.SteadyError, 1),
            Fixed(numbers, s.IAE, 0)};
}

} // namespace kavlon
