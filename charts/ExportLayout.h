#pragma once

#include "charts/ChartStyle.h"
#include "charts/OCurve.h"
#include "engine/LoopState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavlon {

// The document that "Drucken" prints and "Kopieren" puts on the clipboard:
// where its texts and its two charts lie and what the texts say, free of any
// toolkit, so that the window and the browser page lay out the same page.

// The four numbers by which the targets of an export differ, in target pixels
// (the font size in points at the target's resolution).
struct ExportParams {
    int Width;    // W: width of the target
    int FontSize; // F: size of all text, bold
    int Spacing;  // s: distance between lines and blocks
    int Margin;   // m: left and right margin of the chart rectangles
};

// The clipboard picture: 950 x 1425 pixels, white, W 950, F 12, s 30, m 0.
inline constexpr int ClipboardWidth = 950;
inline constexpr int ClipboardHeight = 1425;
inline constexpr ExportParams ClipboardParams{ClipboardWidth, 12, 30, 0};

// A printed page: F 8, s 130, the margin by orientation, W the printable width.
inline constexpr int PrintFontSize = 8;
inline constexpr int PrintSpacing = 130;
inline constexpr int PrintMarginPortrait = 200;
inline constexpr int PrintMarginLandscape = 100;
// The export's spacings are device pixels; at this resolution they give a
// readable page on any printer.
inline constexpr int PrintResolution = 600;

// The name of a print job, and the captions of the item that switches the
// document between colour and black and white: it names the other choice.
inline constexpr const char *PrintDocumentWords = "Kavlon 2 - Regelkreis";
inline constexpr const char *ToBlackAndWhiteCaption = "&Druck schwarz-weiss";
inline constexpr const char *ToColourCaption = "&Druck in Farbe";

// How one trace is drawn in the document: in colour a solid pen of width 2 in
// `colour`; in black and white a black pen of `style` and `width`.
struct ExportTrace {
    CurveIndex list;
    std::uint32_t colour;
    PenStyle style;
    int width;
};

// Colours of the exported traces beside the charts' named ones.
inline constexpr std::uint32_t Aqua = 0xFFFF00;
inline constexpr std::uint32_t Olive = 0x008080;
inline constexpr std::uint32_t Navy = 0x800000;

// Drawing order: later traces over earlier ones, the main trace of each chart
// (y, x) on top of its parts.
inline constexpr std::array<ExportTrace, 4> ControllerExportTraces{{
    {CurveYp, Aqua, PenStyle::Solid, 1},
    {CurveYi, Red, PenStyle::Dot, 1},
    {CurveYd, Olive, PenStyle::Dash, 1},
    {CurveY, Navy, PenStyle::Solid, 2},
}};
inline constexpr std::array<ExportTrace, 3> PlantExportTraces{{
    {CurveW, Blue, PenStyle::Solid, 1},
    {CurveX, Red, PenStyle::Solid, 2},
    {CurveZ, Olive, PenStyle::Dot, 1},
}};

// What the document says, in UTF-8: the texts exactly as the front end shows
// them in its panels and read-outs, and the flags that choose the lines.
struct ExportWords {
    std::string ControllerTitle; // "PI - Regler", "Handregelung"
    std::string PlantTitle;      // as the plant's title panel reads
    bool HandMode{false};
    bool ARWUOn{false};
    bool TotKOn{false};
    bool StrKOn{false};
    std::string TvText; // read-out Vorhaltezeit ("Aus" when Tv is 0)
    std::string TnText;
    std::string KrText;
    std::string OptionCaption; // "StrK", "TotK", "--------"
    bool OptionEnabled{false};
    bool PrintInColor{true};
    std::string FiguresLine; // the evaluation's line; empty: none
};

// The words for a loop state with the read-outs given as the front end shows
// them: the plant title, the flags and the plant's option label.
ExportWords ExportWordsOf(const LoopState &s, std::string controllerTitle, std::string tvText,
                          std::string tnText, std::string krText, bool printInColor);

// The fixed texts and lines of the document.
std::string ExportHeaderWords(); // "- Kavlon 2 -"
std::string ControllerLegendWords(bool printInColor);
std::string PlantLegendWords(bool printInColor);
std::string SettingsLineWords(const ExportWords &w);
std::string OptionLineWords(const ExportWords &w);
// The read-outs of Kr, Tn and Tv: "Aus" for exactly 0, else `general`.
std::string ParameterReadoutWords(Real value, const std::string &general);
// The controller title from the parts that are on, "Kein Regler" for none.
std::string ControllerTitleWords(Real Kr, Real Tn, Real Tv);
std::string HandModeTitleWords(); // "Handregelung"

// One item of the document in drawing order: a line of text with its top-left
// corner at (x, y), or a chart (upper: the controller's, lower: the plant's)
// stretched into the rectangle x, y, width, height.
enum class ExportPart { Text, UpperChart, LowerChart };
struct ExportItem {
    ExportPart part{ExportPart::Text};
    int x{0};
    int y{0};
    int width{0};
    int height{0};
    std::string text;
};

// The x of a title line "centred" with a fixed estimate of 8 target pixels per
// character whatever the font: (W - 2m - 8L) div 2 for a text of L
// characters. With m = 0 the estimated centre lies at W/2; with a margin it
// lies m pixels left of it.
int CentredTextX(const std::string &text, int W, int m);

// The whole document: header, controller title, controller chart, plant
// title, plant chart, two legends, the settings line (not in manual mode),
// the option line (only while the option is enabled) and the evaluation's
// figures line (only while it has one). The charts fill rectangles of
// W - 2m by W div 4; the text block below them starts where the plot does,
// `plotLeft` chart pixels right of the chart rectangle's left edge.
std::vector<ExportItem> ExportDocumentLayout(const ExportParams &p, const ExportWords &w,
                                             int plotLeft);

} // namespace kavlon
