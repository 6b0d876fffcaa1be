#pragma once

#include "analysis/ParameterSweep.h"
#include "charts/EvaluationWords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tuning map free of any toolkit: its texts, colours, layout and the
// order in which it is painted, for the window's dialog and kavlon-sim's
// picture (charts/TuningMap.h paints it with QPainter) and for the browser
// page (which paints the same list of shapes on a canvas). One Tv panel per
// swept Tv value, stacked from top to bottom; Kr grows to the right, Tn
// upwards. Low values are dark blue, high ones red; cells where x never
// settled in the band are grey and hatched, cells without a step segment
// white; the best settled cell carries a ring; the operator's current Kr and
// Tn (if given) a cross. Everything is in points.
namespace kavlon::tuning_map {

// ---- the dialog's and the picture's German texts (UTF-8)

inline constexpr std::string_view DialogTitle = "Kennfeld";
inline constexpr std::string_view MetricLabel = "Kennwert:";
inline constexpr std::array<std::string_view, 3> MetricChoices{"IAE", "Überschwingweite",
                                                               "Ausregelzeit"};
// %1 the number of runs, %2 the seconds of each.
inline constexpr std::string_view Computing = "Das Kennfeld wird berechnet (%1 Läufe zu je %2 s) …";
inline constexpr std::string_view Cancelled = "Berechnung abgebrochen.";
inline constexpr std::string_view ClickHint = "Klick auf ein Feld: Kr und Tn übernehmen.";
inline constexpr std::string_view Cancel = "Abbrechen";
inline constexpr std::string_view Close = "Schließen";
// The browser page's one sentence when its background computation fails.
inline constexpr std::string_view Failed =
    "Das Kennfeld konnte nicht berechnet werden, weil der Browser die Berechnung im Hintergrund "
    "nicht starten konnte.";
inline constexpr std::string_view KrCaption = "Verstärkung Kr";
inline constexpr std::string_view TnCaption = "Nachstellzeit Tn in s";
inline constexpr std::string_view UnsettledLegend =
    "nicht\neingeschwungen\n(oder erst im\nletzten Zehntel)";
inline constexpr std::string_view BestLegend = "bester Punkt";
inline constexpr std::string_view CurrentLegend = "eingestellt";

// The metric chosen in the dialog's list (0, 1, 2 as MetricChoices).
SweepMetric MetricOfChoice(int index);
// The metric's name with its unit: the colour bar's title.
std::string_view MetricTitle(SweepMetric metric);
// "Kennfeld: IAE bei Tv = 0,0 s".
std::string PanelTitle(SweepMetric metric, Real tv, const NumberWords &numbers);

// ---- the grid the window sweeps: Kr 0,1 .. 10 by 0,1 and Tn 2 .. 200 by 2,
// each run 1200 s from rest

inline constexpr std::string_view WindowKrRange = "0.1:10:0.1";
inline constexpr std::string_view WindowTnRange = "2:200:2";
inline constexpr std::int32_t WindowRunTicks = 1200;
SweepPlan WindowGrid();

// ---- look and layout

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &) const = default;
};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Unsettled{150, 150, 150};
inline constexpr Rgb Hatch{90, 90, 90};
inline constexpr Rgb NoSegment{255, 255, 255};
// Hatch lines run from bottom left to top right, this many points apart.
inline constexpr int HatchSpacing = 5;
// Low (good) dark blue through cyan and yellow to red (high), t in [0, 1].
Rgb ScaleColour(double t);

// The picture's default size; the window shrinks it to fit its screen.
inline constexpr int DefaultWidth = 800;
inline constexpr int DefaultPanelHeight = 560;
// Smaller screens shrink it down to this, where it still reads.
inline constexpr int MinWidth = 480;
inline constexpr int MinPanelHeight = 320;
inline constexpr int LeftMargin = 78;
inline constexpr int RightMargin = 150;
inline constexpr int TopMargin = 36;
inline constexpr int BottomMargin = 58;
inline constexpr int BarWidth = 18;
inline constexpr int KrLabelWidth = 80;
// Pixel sizes of the chart font for the labels and (bold) the titles.
inline constexpr int LabelPixels = 12;
inline constexpr int TitlePixels = 15;

// A rectangle as QRect holds one: right and bottom are the last pixels in it.
struct Box {
    int left{0}, top{0}, width{0}, height{0};
    int Right() const { return left + width - 1; }
    int Bottom() const { return top + height - 1; }
    int CentreX() const { return (left + Right()) / 2; }
    int CentreY() const { return (top + Bottom()) / 2; }
    bool Contains(int x, int y) const
    {
        return x >= left && x <= Right() && y >= top && y <= Bottom();
    }
};

struct Panel {
    Box panel;
    Box plot;     // the cells
    Box colorBar; // the scale
};
Panel PanelAt(int width, int panelHeight, std::int32_t tvIndex);

// The rectangle of cell (kr index, tn index) within a panel's plot.
Box CellAt(const SweepPlan &plan, const Box &plot, std::int32_t krIndex, std::int32_t tnIndex);

// The point of the cell under (x, y), or empty off the cells.
std::optional<std::int64_t> PointAt(const SweepPlan &plan, int width, int panelHeight, int x,
                                    int y);

// The centre of the value v on an axis of `count` cells over [from, to).
double AxisPixel(const SweepAxis &axis, Real v, int from, int to, bool upwards);

// The values an axis is labelled at, in its grid units (tenths or whole
// numbers): whole multiples of a round step (1, 2 or 5 times a power of ten)
// that leave at least `minGap` points between labels, and the axis's first
// value unless it would crowd the first round label.
std::vector<std::int64_t> AxisTicks(const SweepAxis &axis, int length, double minGap);

// One labelled tick: its position (x on the Kr axis, y on the Tn axis) and
// its text. The Tn labels read best three lines of `lineHeight` apart.
struct Tick {
    int at;
    std::string text;
};
std::vector<Tick> TicksOf(const SweepPlan &plan, const Box &plot, bool krAxis, int lineHeight,
                          const NumberWords &numbers);

// ---- painting

enum class Align { TopLeft, TopCentre, TopRight, MiddleLeft, MiddleRight };
enum class Font { Label, Title };

// What a front end paints with. Lines are drawn without smoothing, rings
// smoothed; texts in black.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void Fill(const Box &box, Rgb colour) = 0;
    // Unsettled grey with Hatch lines from bottom left to top right every
    // HatchSpacing points, clipped to the box.
    virtual void Hatched(const Box &box) = 0;
    // A one-point black outline just outside the box: on the column (row)
    // before its first and after its last.
    virtual void Frame(const Box &box) = 0;
    virtual void Line(int x0, int y0, int x1, int y1, Rgb colour, int width) = 0;
    virtual void Ring(int cx, int cy, int radius, Rgb colour, int width) = 0;
    // `text` may have '\n' between lines.
    virtual void Text(const Box &box, Align align, Font font, std::string_view text) = 0;
    // Centred in `box` turned a quarter to the left about (cx, cy); `box` is
    // relative to that point before turning.
    virtual void TextUpwards(int cx, int cy, const Box &box, Font font, std::string_view text) = 0;
    // The height of one line of the label font.
    virtual int LineHeight() const = 0;
};

struct View {
    int width{DefaultWidth};
    int panelHeight{DefaultPanelHeight};
    std::optional<Real> currentKr;
    std::optional<Real> currentTn;
};

// Paints the whole map of `metric` onto a white picture of width x
// panelHeight * TvCount points.
void Paint(const SweepPlan &plan, const std::vector<SweepCell> &cells, SweepMetric metric,
           const View &view, const NumberWords &numbers, Painter &painter);

} // namespace kavlon::tuning_map
