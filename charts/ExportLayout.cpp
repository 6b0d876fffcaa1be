/*
 * Fills an ExportWords from a loop state and the front end's read-out texts, supplies the fixed
 * German lines of the printed or copied document, and lays that document out as ExportItems in
 * drawing order. ExportDocumentLayout reads only the ExportWords and the ExportParams and places
 * everything top to bottom in multiples of the spacing. The optional lines are chosen by the flags
 * and by whether FiguresLine is empty. ExportWordsOf leaves FiguresLine empty, so a caller sets it
 * before the layout if the evaluation line is wanted.
 */
#include "charts/ExportLayout.h"

#include "engine/CustomPlant.h"
#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"

#include <utility>

namespace kavlon {

namespace {

std::string OnOff(bool on) { return on ? "ein" : "aus"; }

// Characters, not bytes: every character of the document is one UTF-16 unit,
// as the window counts them.
int CharacterCount(const std::string &text)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so each character
    // counts once: "Führung" has 8 bytes and counts 7.
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++count;
    return count;
}

} // namespace

ExportWords ExportWordsOf(const LoopState &s, std::string controllerTitle, std::string tvText,
                          std::string tnText, std::string krText, bool printInColor)
{
    ExportWords w;
    w.ControllerTitle = std::move(controllerTitle);
    w.PlantTitle = PlantTitleOf(s.PlantIndex, s.Custom);
    w.HandMode = s.HandMode;
    w.ARWUOn = s.ARWUOn;
    w.TotKOn = s.TotKOn;
    w.StrKOn = s.StrKOn;
    w.TvText = std::move(tvText);
    w.TnText = std::move(tnText);
    w.KrText = std::move(krText);
    w.OptionCaption = std::string(OptionLabelOf(s));
    w.OptionEnabled = OptionEnabledFor(s);
    w.PrintInColor = printInColor;
    return w;
}

std::string ExportHeaderWords() { return "- Kavlon 2 -"; }

std::string ControllerLegendWords(bool printInColor)
{
    return printInColor ? "Legende f\u00FCr Regler: y: Blau; yp: T\u00FCrkis; yi: Rot; yd: Olive"
                        : "Legende f\u00FCr Regler: y: dicker Strich; yp: d\u00FCnner Strich; "
                          "yi: .....; yd: - - -";
}

std::string PlantLegendWords(bool printInColor)
{
    return printInColor ? "Legende f\u00FCr Regelstrecke: x: Rot; w: Blau; Z: Olive"
                        : "Legende f\u00FCr Regelstrecke: x: dicker Strich; w: d\u00FCnner "
                          "Strich; Z: .....";
}

std::string SettingsLineWords(const ExportWords &w)
{
    return "Aktuelle Regler-Einstellungen:  Vorhaltezeit Tv: " + w.TvText
           + ";  Nachstellzeit Tn: " + w.TnText + ";  Verst\u00E4rkung Kr: " + w.KrText
           + ";  ARWU: " + OnOff(w.ARWUOn);
}

std::string OptionLineWords(const ExportWords &w)
{
    std::string state;
    // The on/off state is picked by matching the caption against the two option labels; any other
    // caption leaves it empty, and the line then ends in ": ".
    if (w.OptionCaption == OptionLabel(OptionKind::PlantCompensation))
        state = OnOff(w.StrKOn);
    else if (w.OptionCaption == OptionLabel(OptionKind::DeadTimeCompensation))
        state = OnOff(w.TotKOn);
    return "Aktuelle Regelstrecken-Einstellung: " + w.OptionCaption + ": " + state;
}

std::string ParameterReadoutWords(Real value, const std::string &general)
{
    // Only exactly zero reads "Aus"; any other value, however small, shows the general text.
    return value == 0 ? "Aus" : general;
}

std::string ControllerTitleWords(Real Kr, Real Tn, Real Tv)
{
    std::string parts;
    if (Kr != 0)
        parts += 'P';
    if (Tn != 0)
        parts += 'I';
    if (Tv != 0)
        parts += 'D';
    // Kr and Tn nonzero with Tv zero give "PI - Regler"; all three zero give "Kein Regler".
    return (parts.empty() ? std::string("Kein ") : parts + " - ") + "Regler";
}

std::string HandModeTitleWords() { return "Handregelung"; }

int CentredTextX(const std::string &text, int W, int m)
{
    // For the clipboard (W 950, m 0), "- Kavlon 2 -" has 12 characters, so x is (950 - 96) / 2 =
    // 427. The integer division truncates, and a text wider than the estimated space gives a
    // negative x.
    return (W - 2 * m - 8 * CharacterCount(text)) / 2;
}

std::vector<ExportItem> ExportDocumentLayout(const ExportParams &p, const ExportWords &w,
                                             int plotLeft)
{
    const int W = p.Width;
    const int s = p.Spacing;
    const int m = p.Margin;
    // For the clipboard, 950 / 4 gives charts 237 pixels high.
    const int chartHeight = W / 4;
    std::vector<ExportItem> items;
    const auto centred = [&](std::string text, int y) {
        const int x = CentredTextX(text, W, m);
        items.push_back({ExportPart::Text, x, y, 0, 0, std::move(text)});
    };
    // With the clipboard's s = 30, the header is at 30, the controller title at 90 and the upper
    // chart at 120 to 357. The plant title is at 387 and the lower chart at 417 to 654, then the
    // legends are at 684 and 714.
    centred(ExportHeaderWords(), s);
    centred(w.ControllerTitle, 3 * s);
    items.push_back({ExportPart::UpperChart, m, 4 * s, W - 2 * m, chartHeight, {}});
    const int b1 = 4 * s + chartHeight;
    centred(w.PlantTitle, b1 + s);
    items.push_back({ExportPart::LowerChart, m, b1 + 2 * s, W - 2 * m, chartHeight, {}});
    const int b2 = b1 + 2 * s + chartHeight;

    // The text block is aligned to the plot area, not to the chart rectangle's edge.
    const int x = m + plotLeft;
    const auto line = [&](std::string text, int y) {
        items.push_back({ExportPart::Text, x, y, 0, 0, std::move(text)});
    };
    line(ControllerLegendWords(w.PrintInColor), b2 + s);
    int y = b2 + 2 * s;
    line(PlantLegendWords(w.PrintInColor), y);
    // Each optional line moves y on by s only when it is present, so leaving a line out leaves no
    // gap.
    if (!w.HandMode) {
        y += s;
        line(SettingsLineWords(w), y);
    }
    if (w.OptionEnabled) {
        y += s;
        line(OptionLineWords(w), y);
    }
    if (!w.FiguresLine.empty()) {
        y += s;
        line(w.FiguresLine, y);
    }
    return items;
}

} // namespace kavlon
