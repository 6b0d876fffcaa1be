#pragma once

#include <array>
#include <string_view>

// The German texts and the look of the frequency view, in one place for the
// window's dialog, the picture and the browser page (which gets them through
// its facts). "%1", "%2", "%3" stand for numbers the front end writes in.
namespace kavlon::frequency_texts {

inline constexpr std::string_view Title = "Frequenzgang und Stabilität";
inline constexpr std::string_view HandModeNote =
    "Handbetrieb: gezeigt wird der Regelkreis, wie er im Reglerbetrieb wäre.";
inline constexpr std::string_view Oscillation = "Schwingversuch";
inline constexpr std::string_view Close = "Schließen";
inline constexpr std::string_view NoCriticalGain =
    "Dieser Regelkreis hat keine kritische Verstärkung: mit einem P-Regler wird er bei keinem "
    "Kr instabil.";
inline constexpr std::string_view CriticalGainOutOfRange =
    "Kr_krit = %1 liegt außerhalb des Bereichs von Kr (%2 … %3).";
inline constexpr std::string_view OscillationHint =
    "Stellt einen P-Regler mit Kr = Kr_krit = %1 ein (Tn = 0, Tv = 0): x schwingt dann mit der "
    "Periode T_krit.";
inline constexpr std::string_view CursorPrompt =
    "Cursor: die Maus über das Bode-Diagramm bewegen, um ω, |L| und φ abzulesen.";
inline constexpr std::string_view CursorReading =
    "Cursor: ω = %1 1/s &nbsp; |L| = %2 dB &nbsp; φ = %3°";
inline constexpr std::string_view Absent = "–";

// The picture's captions and marks.
inline constexpr std::string_view OmegaAxis = "ω in 1/s";
inline constexpr std::string_view AmplitudeCaption = "Amplitudengang |L| in dB";
inline constexpr std::string_view PhaseCaption = "Phasengang φ in °";
inline constexpr std::string_view NyquistCaption = "Ortskurve L";
inline constexpr std::string_view RealAxis = "Re";
inline constexpr std::string_view ImaginaryAxis = "Im";
inline constexpr std::string_view CriticalPoint = "−1";
inline constexpr std::string_view Pi = "π";
inline constexpr std::string_view OmegaD = "ω_D";
inline constexpr std::string_view OmegaPi = "ω_π";
inline constexpr std::string_view PhaseMargin = "φ_R";
inline constexpr std::string_view GainMargin = "A_R";

// The picture's layout in points: the Bode diagram's margins and the gap
// between its two plots, the Ortskurve's margins, the titles' height; and
// its colours as 0xRRGGBB.
struct PlotLayout {
    int bodeLeft, bodeRight, titleHeight, betweenPlots, bodeBottom;
    int nyquistLeft, nyquistRight, nyquistBottom;
};
inline constexpr PlotLayout Layout{58, 18, 26, 34, 44, 40, 14, 30};
struct PlotColours {
    unsigned grid, decade, curve, crossoverD, crossoverPi, cursor, critical, unitCircle, axis;
};
inline constexpr PlotColours Colours{0xD7D7D7, 0xAAAAAA, 0x0000C8, 0x007D00, 0xC80000,
                                     0x960096, 0xC80000, 0x787878, 0x5A5A5A};

// The table of figures: the figure's name (rich text, with its unit), how
// many decimals it is written with (SignificantDigits: `Significant`
// significant digits, for ω and A_R, which span decades) and the unit after
// the number.
inline constexpr int SignificantDigits = -1;
inline constexpr int Significant = 3;
struct FigureColumn {
    std::string_view title;
    int decimals;
    std::string_view unit;
};
inline constexpr std::array<FigureColumn, 7> FigureColumns{{
    {"ω<sub>D</sub> in 1/s", SignificantDigits, ""},
    {"φ<sub>R</sub>", 1, "°"},
    {"ω<sub>π</sub> in 1/s", SignificantDigits, ""},
    {"A<sub>R</sub>", SignificantDigits, ""},
    {"A<sub>R</sub> in dB", 1, ""},
    {"Kr<sub>krit</sub>", 3, ""},
    {"T<sub>krit</sub> in s", 1, ""},
}};

} // namespace kavlon::frequency_texts
