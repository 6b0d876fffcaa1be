// kavlon-web-facts: prints what the browser page shows of the window as one
// JSON object, read from the window's own tables (layout, plants, ranges,
// start values, settings, chart frame, colours, texts, tool pictures), so
// that the page's TypeScript repeats none of them. Run at build time.
#include "analysis/MeasuredDataTexts.h"
#include "app/DialogTexts.h"
#include "app/HelpFile.h"
#include "app/HelpTexts.h"
#include "app/MainFormLayout.h"
#include "app/ProgramIcon.h"
#include "app/Settings.h"
#include "app/SpinArrows.h"
#include "app/StepPreview.h"
#include "app/ToolBarPictures.h"
#include "charts/ChartCanvas.h"
#include "charts/ChartFrame.h"
#include "charts/ExportLayout.h"
#include "charts/FrequencyPlot.h"
#include "charts/FrequencyTexts.h"
#include "charts/NumberText.h"
#include "charts/OCurve.h"
#include "engine/CustomPlant.h"
#include "engine/LoopState.h"
#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"
#include "experiment/ExperimentFile.h"
#include "output/ReadoutText.h"
#include "session/ExperimentRun.h"
#include "web/facts/EvaluationFacts.h"
#include "web/facts/JsonText.h"
#include "web/facts/StepTestFacts.h"
#include "web/facts/TuningMapFacts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPixmap>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace kavlon;

// Every string in the output goes through JsonString, so quotes, backslashes and control bytes
// inside table texts cannot break the JSON.
std::string Quoted(std::string_view text) { return JsonString(text); }

// Converts the QString with toStdString, which yields UTF-8, before quoting.
std::string QuotedText(const QString &text) { return Quoted(text.toStdString()); }

// Prints a long double with up to 17 significant digits, enough to carry a double exactly. %g
// drops trailing zeros: 0.5 prints as "0.5" and 10 as "10", both valid JSON numbers.
std::string Number(long double v)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.17Lg", v);
    return text;
}

// Writes the enumerator's own name as the JSON "kind". The empty string after the switch is
// reached only by a value outside the listed enumerators.
const char *KindName(layout::Kind kind)
{
    switch (kind) {
    case layout::Kind::ChartPanel: return "ChartPanel";
    case layout::Kind::TitlePanel: return "TitlePanel";
    case layout::Kind::ToolBar: return "ToolBar";
    case layout::Kind::ToolButton: return "ToolButton";
    case layout::Kind::ControlPanel: return "ControlPanel";
    case layout::Kind::SubPanel: return "SubPanel";
    case layout::Kind::Label: return "Label";
    case layout::Kind::FixedLabel: return "FixedLabel";
    case layout::Kind::ReadOut: return "ReadOut";
    case layout::Kind::Spin: return "Spin";
    case layout::Kind::Radio: return "Radio";
    case layout::Kind::Chart: return "Chart";
    }
    return "";
}

// Names each EnabledWith value the same way for the control's "enabledWith" member. An unlisted
// value gives the empty string.
const char *EnabledWithName(layout::EnabledWith with)
{
    switch (with) {
    case layout::EnabledWith::Always: return "Always";
    case layout::EnabledWith::ControllerMode: return "ControllerMode";
    case layout::EnabledWith::HandMode: return "HandMode";
    case layout::EnabledWith::Option: return "Option";
    }
    return "";
}

// Encodes the image as PNG in memory and base64s it into a data: URL. The page can then use each
// picture directly as an image source, with no separate files.
std::string PngDataUrl(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64().toStdString();
}

// Draws the tool picture with the window's own drawing code and turns the pixmap into an image for
// encoding.
std::string PictureDataUrl(ToolPicture picture)
{
    return PngDataUrl(DrawToolPicture(picture).toImage());
}

// The program's picture at `size` pixels, for the installed page's manifest.
std::string ProgramIconDataUrl(int size) { return PngDataUrl(ProgramIconImage(size)); }

// Writes a colour as the decimal value of its 32-bit word, with the bytes left in the order the
// tables hold them.
std::string Colour(std::uint32_t bgr) { return std::to_string(bgr); }

} // namespace

// argv[1] names the help file and argv[2] the folder of shipped experiments. The whole object is
// built in one string and written only at the end, so a run that exits early on a bad experiment
// prints nothing to stdout.
int main(int argc, char **argv)
{
    // The tool pictures are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication must exist before pixmaps, images and fonts are used for the tool
    // pictures, icons and chart font family.
    QGuiApplication app(argc, argv);
    // Each member appended below ends in ",\n" except the last one, "timing", so the object closes
    // without a trailing comma.
    std::string j = "{\n";

    j += "\"controls\": [\n";
    // The first flag puts a separator before every element but the first. The same pattern repeats
    // for each array below.
    bool first = true;
    for (const layout::Control &c : layout::Controls) {
        j += first ? "  " : ",\n  ";
        first = false;
        // Top-level controls have no parent and get JSON null. The numbers are the design-time
        // left, top, width and height in pixels.
        j += "{\"name\": " + Quoted(c.name)
             + ", \"parent\": " + (c.parent ? Quoted(c.parent) : "null") + ", \"kind\": \""
             + KindName(c.kind) + "\", \"left\": " + std::to_string(c.left)
             + ", \"top\": " + std::to_string(c.top) + ", \"width\": " + std::to_string(c.width)
             + ", \"height\": " + std::to_string(c.height) + ", \"fontPixels\": "
             + std::to_string(c.font.pixels) + ", \"bold\": " + (c.font.bold ? "true" : "false")
             + ", \"caption\": " + Quoted(c.caption) + ", \"hint\": " + Quoted(c.hint)
             + ", \"help\": " + std::to_string(c.helpContext) + ", \"enabled\": "
             + (c.enabled ? "true" : "false") + ", \"checked\": " + (c.checked ? "true" : "false")
             + ", \"plant\": " + std::to_string(c.plant) + ", \"enabledWith\": \""
             + EnabledWithName(c.enabledWith) + "\"";
        // Only tool buttons carry a picture, so other controls have no "picture" key at all.
        if (c.kind == layout::Kind::ToolButton)
            j += ", \"picture\": " + Quoted(PictureDataUrl(c.picture));
        j += "}";
    }
    j += "\n],\n";

    // The menu is an object keyed by item name, so a repeated name in the table would give the
    // object duplicate keys.
    j += "\"menu\": {";
    first = true;
    for (const layout::MenuItem &m : layout::Menu) {
        j += first ? "\n  " : ",\n  ";
        first = false;
        // A zero shortcut gives an empty string. Otherwise QKeySequence writes its portable text,
        // such as "Ctrl+S".
        j += Quoted(m.name) + ": {\"caption\": " + Quoted(m.caption)
             + ", \"hint\": " + Quoted(m.hint) + ", \"help\": " + std::to_string(m.helpContext)
             + ", \"parent\": " + (m.parent ? Quoted(m.parent) : "null")
             + ", \"plant\": " + std::to_string(m.plant) + ", \"shortcut\": "
             + QuotedText(m.shortcut ? QKeySequence(m.shortcut).toString() : QString()) + "}";
    }
    j += "\n},\n";

    // The custom plant: its value table, the dialog's texts and the
    // preview's scales.
    const auto filled = [](std::string_view text, const QString &one, const QString &two = {}) {
        // The template's %1 is filled with `one`, and %2 with `two` only when `two` is not empty.
        // A one-argument call therefore leaves the text after %1 untouched.
        QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).arg(one);
        return QuotedText(two.isEmpty() ? t : t.arg(two));
    };
    // The preview title takes the preview's y value, formatted German-style with no decimals, and
    // its length in seconds.
    j += "\"customPlant\": {\"index\": " + std::to_string(CustomPlantIndex) + ", \"letter\": \""
         + CustomPlantInfo.letter + "\", \"title\": " + Quoted(CustomPlantInfo.title)
         + ", \"help\": " + std::to_string(CustomPlantInfo.helpContext)
         + ", \"settingsKey\": " + Quoted(Settings::EigeneStrecke)
         + ", \"plantGroup\": " + Quoted(CustomPlantGroupTitle) + ", \"modelGroup\": "
         + filled(CustomModelGroupTitle,
                  QString::fromUtf8(OptionLabel(CustomPlantInfo.option).data()))
         + ", \"modelNote\": " + Quoted(CustomModelNote) + ", \"previewTitle\": "
         + filled(CustomPreviewTitle, FormatFixed(CustomPreviewY, 0, QLocale(QLocale::German)),
                  QString::number(CustomPreviewSeconds))
         + ", \"previewSeconds\": " + std::to_string(CustomPreviewSeconds)
         + ", \"previewXTop\": " + std::to_string(StepPreviewXTop)
         + ", \"previewXGrid\": " + std::to_string(StepPreviewXGrid)
         + ", \"previewTGrid\": " + std::to_string(StepPreviewTGrid) + ", \"ok\": " + Quoted(OkText)
         + ", \"cancel\": " + Quoted(CancelText) + ", \"values\": [";
    first = true;
    // Each custom value gives its settings key, its caption and its range. The "twin" is the
    // plantTwin enumerator written as an integer.
    for (const CustomValueInfo &v : CustomValues) {
        j += std::string(first ? "\n  " : ",\n  ") + "{\"key\": " + Quoted(v.key)
             + ", \"caption\": " + Quoted(v.caption) + ", \"lo\": " + Number(v.range.lo)
             + ", \"hi\": " + Number(v.range.hi) + ", \"step\": " + Number(v.range.step)
             + ", \"tenths\": " + (v.range.tenths ? "true" : "false")
             + ", \"model\": " + (v.model ? "true" : "false")
             + ", \"twin\": " + std::to_string(static_cast<int>(v.plantTwin)) + "}";
        first = false;
    }
    j += "\n]},\n";
    j += "\"experimentFileName\": " + Quoted(ProposedExperimentFileName) + ",\n";
    // The shipped experiments, built into the page with their titles as the
    // reader gives them.
    j += "\"experiments\": [";
    first = true;
    // Without a second argument the path is empty, and QDir then lists the working directory.
    const QDir shipped(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    // The listing is sorted by name, so the page's list of experiments is stable across file
    // systems.
    for (const QString &name :
         shipped.entryList({QStringLiteral("*.kversuch")}, QDir::Files, QDir::Name)) {
        const QString path = shipped.filePath(name);
        QFile in(path);
        // Each file is parsed with the experiment reader for its title and also read raw. The page
        // gets the exact file text, and a file the reader refuses stops the build with exit status
        // 1.
        const ExperimentReadResult r = ReadExperimentFile(QFile::encodeName(path).toStdString());
        if (!r.ok() || !in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kavlon-web-facts: %s: %s\n", qPrintable(path), r.error.c_str());
            return 1;
        }
        j += std::string(first ? "\n  " : ",\n  ") + "{\"file\": " + QuotedText(name)
             + ", \"title\": " + Quoted(r.experiment.title)
             + ", \"text\": " + Quoted(in.readAll().toStdString()) + "}";
        first = false;
    }
    j += "\n],\n";
    j += "\"measured\": {\"noData\": " + Quoted(NoMeasuredDataText)
         + ", \"german\": " + Quoted(GermanCsvCaption)
         + ", \"international\": " + Quoted(InternationalCsvCaption) + "},\n";

    j += "\"plants\": [";
    // The loop index is both the separator test and the plant index passed to OptionEnabledFor. It
    // is called with true for "optionInHand" and false for "hasOption".
    for (std::size_t i = 0; i < Plants.size(); ++i) {
        const PlantInfo &p = Plants[i];
        j += std::string(i ? ",\n  " : "\n  ") + "{\"letter\": \"" + p.letter
             + "\", \"title\": " + Quoted(p.title)
             + ", \"optionLabel\": " + Quoted(OptionLabel(p.option)) + ", \"optionInHand\": "
             + (OptionEnabledFor(static_cast<int>(i), true) ? "true" : "false")
             + ", \"hasOption\": "
             + (OptionEnabledFor(static_cast<int>(i), false) ? "true" : "false")
             + ", \"help\": " + std::to_string(p.helpContext) + "}";
    }
    j += "\n],\n";

    // The read-outs with the value each shows and the arrows that step it.
    struct Spin {
        const char *value;
        SpinValue which;
        const char *readOut;
        const char *arrows;
    };
    const Spin spins[] = {{"w", SpinValue::w, "Sollwert", "SollwertUpDown"},
                          {"Z", SpinValue::Z, "Stoergroesse", "StoergroesseUpDown"},
                          {"y", SpinValue::y, "Stellgroesse", "StellgroesseUpDown"},
                          {"Tn", SpinValue::Tn, "Nachstellzeit", "NachstellzeitUpDown"},
                          {"Kr", SpinValue::Kr, "Verstaerkung", "VerstaerkungUpDown"},
                          {"Tv", SpinValue::Tv, "Vorhaltezeit", "VorhaltezeitUpDown"}};
    j += "\"spins\": [";
    first = true;
    for (const Spin &s : spins) {
        // Step, low and high come from RangeOf for this value, written with full precision.
        // "index" is the SpinValue's integer.
        const SpinRange r = RangeOf(s.which);
        j += std::string(first ? "\n  " : ",\n  ") + "{\"value\": \"" + s.value
             + "\", \"index\": " + std::to_string(static_cast<int>(s.which)) + ", \"readOut\": \""
             + s.readOut + "\", \"arrows\": \"" + s.arrows + "\", \"step\": " + Number(r.step)
             + ", \"lo\": " + Number(r.lo) + ", \"hi\": " + Number(r.hi) + "}";
        first = false;
    }
    j += "\n],\n";
    // The speed's bounds are integers, unlike the spins' ranges, and its read-out and arrow
    // controls are named here directly.
    j += "\"speed\": {\"readOut\": \"Interval\", \"arrows\": \"SpeedUpDown\", \"min\": "
         + std::to_string(MinSpeed) + ", \"max\": " + std::to_string(MaxSpeed) + "},\n";

    // A default-constructed LoopState supplies the start values, so the page starts from the same
    // values a fresh loop holds.
    const LoopState start{};
    j += "\"start\": {\"w\": " + Number(start.w) + ", \"Z\": " + Number(start.Z) + ", \"y\": "
         + Number(start.y) + ", \"Kr\": " + Number(start.Kr) + ", \"Tn\": " + Number(start.Tn)
         + ", \"Tv\": " + Number(start.Tv) + ", \"plant\": " + std::to_string(start.PlantIndex)
         + ", \"speed\": " + std::to_string(start.Speed) + "},\n";

    // The three settings give their storage key and the value used when nothing is stored.
    j += "\"settings\": {\"timeAxis\": {\"key\": " + Quoted(Settings::Zeitachse.name)
         + ", \"fallback\": " + std::to_string(Settings::Zeitachse.fallback)
         + "}, \"speed\": {\"key\": " + Quoted(Settings::Intervall.name)
         + ", \"fallback\": " + std::to_string(Settings::Intervall.fallback)
         + "}, \"background\": {\"key\": " + Quoted(Settings::Hintergrundfarbe.name)
         + ", \"fallback\": " + std::to_string(Settings::Hintergrundfarbe.fallback) + "}},\n";

    // These design-time sizes in pixels let the page lay out and scale the window's panels.
    j += "\"window\": {\"toolBarHeight\": " + std::to_string(layout::ToolBarHeight)
         + ", \"titlePanelHeight\": " + std::to_string(layout::TitlePanelHeight)
         + ", \"controlPanelWidth\": " + std::to_string(layout::ControlPanelWidth)
         + ", \"controlPanelHeight\": " + std::to_string(layout::ControlPanelHeight)
         + ", \"panelLeft\": " + std::to_string(layout::PanelLeft)
         + ", \"designWidth\": " + std::to_string(layout::DesignWidth)
         + ", \"designHeight\": " + std::to_string(layout::DesignHeight)
         + ", \"fontPixels\": " + std::to_string(layout::WindowFontPixels)
         + ", \"help\": " + std::to_string(layout::WindowHelpContext) + "},\n";

    // Works for any legend table whose entries have text, colourSlot, fixedColour and below. It
    // writes them as an array in table order.
    const auto legend = [&](const auto &letters) {
        std::string out = "[";
        for (std::size_t i = 0; i < letters.size(); ++i)
            out += std::string(i ? ", " : "") + "{\"text\": " + Quoted(letters[i].text)
                   + ", \"slot\": " + std::to_string(letters[i].colourSlot)
                   + ", \"colour\": " + Colour(letters[i].fixedColour)
                   + ", \"below\": " + std::to_string(letters[i].below) + "}";
        return out + "]";
    };
    // Writes the trace colour table chosen for a background. It is called once for white and once
    // for black, so the page can switch backgrounds without its own table.
    const auto colours = [&](std::uint32_t back) {
        std::string out = "[";
        const TraceColorTable t = TraceColorsFor(back);
        for (std::size_t i = 0; i < t.size(); ++i)
            out += std::string(i ? ", " : "") + Colour(t[i]);
        return out + "]";
    };
    // Each chart's value range is written as [lo, hi]. The dot pattern is the first two runs of
    // the Dot line style.
    j += "\"chart\": {\"imageInset\": " + std::to_string(ImageInset) + ", \"sideMargin\": "
         + std::to_string(PlotSideMargin) + ", \"endMargin\": " + std::to_string(PlotEndMargin)
         + ", \"valueLabelGap\": " + std::to_string(ValueLabelGap) + ", \"valueLabelDrop\": "
         + std::to_string(ValueLabelDrop) + ", \"legendGap\": " + std::to_string(LegendGap)
         + ", \"scaleLabelRise\": " + std::to_string(ScaleLabelRise) + ", \"controllerRange\": ["
         + std::to_string(ChartValueRange(ControllerChart).lo) + ", "
         + std::to_string(ChartValueRange(ControllerChart).hi) + "], \"plantRange\": ["
         + std::to_string(ChartValueRange(PlantChart).lo) + ", "
         + std::to_string(ChartValueRange(PlantChart).hi) + "], \"controllerLegend\": "
         + legend(ControllerLegend) + ", \"plantLegend\": " + legend(PlantLegend)
         + ", \"white\": " + Colour(White) + ", \"black\": " + Colour(Black)
         + ", \"coloursOnWhite\": " + colours(White) + ", \"coloursOnBlack\": " + colours(Black)
         + ", \"defaultTimeAxis\": " + std::to_string(DefaultTimeAxisLength)
         + ", \"fontPixels\": " + std::to_string(ChartFontPixelSize) + ", \"dotPattern\": ["
         + std::to_string(LineStylePatterns[static_cast<std::size_t>(PenStyle::Dot)].runs[0]) + ", "
         + std::to_string(LineStylePatterns[static_cast<std::size_t>(PenStyle::Dot)].runs[1]) + "]"
         + ", \"fontFamily\": " + QuotedText(ChartFontFamily()) + "},\n";

    // The printed page and the clipboard picture: their numbers, the traces'
    // pens, the colour item's captions and its setting.
    const auto traces = [&](const auto &list) {
        // Each export trace gives the list it draws, its colour, its pen style as an integer, and
        // its pen width.
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += std::string(i ? ", " : "") + "{\"list\": " + std::to_string(list[i].list)
                   + ", \"colour\": " + Colour(list[i].colour) + ", \"style\": "
                   + std::to_string(static_cast<int>(list[i].style)) + ", \"width\": "
                   + std::to_string(list[i].width) + "}";
        return out + "]";
    };
    // Writes one inner array per line style, holding only its first `length` runs. A style of
    // length 2 with runs 3 and 2 gives [3, 2], and unused run slots are left out.
    std::string patterns = "[";
    for (std::size_t i = 0; i < LineStylePatterns.size(); ++i) {
        patterns += i ? ", [" : "[";
        for (int k = 0; k < LineStylePatterns[i].length; ++k)
            patterns += std::string(k ? ", " : "")
                        + std::to_string(LineStylePatterns[i].runs[static_cast<std::size_t>(k)]);
        patterns += "]";
    }
    patterns += "]";
    // Clipboard and print numbers are positional arrays. Clipboard is width, height, font size,
    // spacing, margin. Print is resolution, font size, spacing, portrait margin, landscape margin.
    // The colour fallback's bool is written as 1 or 0.
    j += "\"output\": {\"clipboard\": [" + std::to_string(ClipboardWidth) + ", "
         + std::to_string(ClipboardHeight) + ", " + std::to_string(ClipboardParams.FontSize) + ", "
         + std::to_string(ClipboardParams.Spacing) + ", " + std::to_string(ClipboardParams.Margin)
         + "], \"print\": [" + std::to_string(PrintResolution) + ", "
         + std::to_string(PrintFontSize) + ", " + std::to_string(PrintSpacing) + ", "
         + std::to_string(PrintMarginPortrait) + ", " + std::to_string(PrintMarginLandscape)
         + "], \"documentName\": " + Quoted(PrintDocumentWords) + ", \"toBlackAndWhite\": "
         + Quoted(ToBlackAndWhiteCaption) + ", \"toColour\": " + Quoted(ToColourCaption)
         + ", \"colourKey\": " + Quoted(Settings::Druckausgabe.name) + ", \"colourFallback\": "
         + std::to_string(Settings::Druckausgabe.fallback ? 1 : 0)
         + ", \"controllerTraces\": " + traces(ControllerExportTraces)
         + ", \"plantTraces\": " + traces(PlantExportTraces) + ", \"dashPatterns\": " + patterns
         + "},\n";

    // "off" is the read-out text for a parameter value of zero.
    j += "\"texts\": {\"off\": " + QuotedText(ParameterReadoutText(0))
         + ", \"handTitle\": " + QuotedText(HandModeTitleText()) + ", \"controllerTitles\": [";
    // The controller title for each set of parts that are on (bit 0 Kr,
    // bit 1 Tn, bit 2 Tv).
    for (int parts = 0; parts < 8; ++parts)
        j += std::string(parts ? ", " : "")
             + QuotedText(ControllerTitleText(parts & 1, (parts >> 1) & 1, (parts >> 2) & 1));
    // The eight titles are indexed by the parts bits, so the page can look up a title by the same
    // number.
    j += "]},\n";
    // Each of these returns a whole member ending in ",\n", so they fit between the members
    // written here.
    j += EvaluationFacts();
    j += StepTestFacts();
    j += TuningMapFacts();
    // The help file's topics as the window's viewer reads them, built in.
    const HelpFile help = HelpFile::Read(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    namespace ht = help_texts;
    // These are the help viewer's fixed texts, as named in help_texts.
    j += "\"help\": {\"texts\": {\"viewerTitle\": " + Quoted(ht::ViewerTitle)
         + ", \"finderButton\": " + Quoted(ht::FinderButton) + ", \"backButton\": "
         + Quoted(ht::BackButton) + ", \"helpOnHelpButton\": " + Quoted(ht::HelpOnHelpButton)
         + ", \"closeButton\": " + Quoted(ht::CloseButton) + ", \"searchLabel\": "
         + Quoted(ht::SearchLabel) + ", \"searchHint\": " + Quoted(ht::SearchHint)
         + ", \"topicsLabel\": " + Quoted(ht::TopicsLabel) + ", \"topicMissingTitle\": "
         + Quoted(ht::TopicMissingTitle) + ", \"topicMissing\": " + Quoted(ht::TopicMissing)
         + ", \"helpOnHelpKey\": " + Quoted(ht::HelpOnHelpKey) + "}";
    // Only the file name part of the help path is written. A help file that fails to read does not
    // stop the run: its error text goes to the page instead.
    j += ", \"fileName\": " + QuotedText(QFileInfo(help.Path()).fileName())
         + ", \"error\": " + QuotedText(help.Error())
         + ", \"styleSheet\": " + QuotedText(help.StyleSheet()) + ", \"topics\": [";
    first = true;
    // Each topic carries its key, its title, its HTML and a plain-text form.
    for (const HelpTopic &t : help.Topics()) {
        j += std::string(first ? "\n  " : ",\n  ") + "{\"key\": " + QuotedText(t.key)
             + ", \"title\": " + QuotedText(t.title) + ", \"html\": " + QuotedText(t.html)
             + ", \"plain\": " + QuotedText(t.plain) + "}";
        first = false;
    }
    j += "\n]},\n";
    {
        namespace t = frequency_texts;
        // Pairs a JSON key with each frequency text. They are written in this order after the
        // three numbers.
        const std::pair<const char *, std::string_view> texts[] = {
            {"title", t::Title},
            {"handModeNote", t::HandModeNote},
            {"oscillation", t::Oscillation},
            {"close", t::Close},
            {"noCriticalGain", t::NoCriticalGain},
            {"criticalGainOutOfRange", t::CriticalGainOutOfRange},
            {"oscillationHint", t::OscillationHint},
            {"cursorPrompt", t::CursorPrompt},
            {"cursorReading", t::CursorReading},
            {"absent", t::Absent},
            {"omegaAxis", t::OmegaAxis},
            {"amplitudeCaption", t::AmplitudeCaption},
            {"phaseCaption", t::PhaseCaption},
            {"nyquistCaption", t::NyquistCaption},
            {"realAxis", t::RealAxis},
            {"imaginaryAxis", t::ImaginaryAxis},
            {"criticalPoint", t::CriticalPoint},
            {"pi", t::Pi},
            {"omegaD", t::OmegaD},
            {"omegaPi", t::OmegaPi},
            {"phaseMargin", t::PhaseMargin},
            {"gainMargin", t::GainMargin},
        };
        j += "\"frequency\": {\"plotPoints\": " + std::to_string(FrequencyPlotPoints)
             + ", \"significantDigits\": " + std::to_string(t::SignificantDigits)
             + ", \"significant\": " + std::to_string(t::Significant);
        for (const auto &[key, text] : texts)
            j += std::string(", \"") + key + "\": " + Quoted(text);
        j += ", \"figures\": [";
        bool firstColumn = true;
        // Each column of the figures table gives its title, its decimals and its unit.
        for (const t::FigureColumn &c : t::FigureColumns) {
            j += std::string(firstColumn ? "" : ", ") + "{\"title\": " + Quoted(c.title)
                 + ", \"decimals\": " + std::to_string(c.decimals) + ", \"unit\": " + Quoted(c.unit)
                 + "}";
            firstColumn = false;
        }
        const t::PlotLayout &l = t::Layout;
        // The plot layout is written positionally, in this order, so the page reads it by index.
        j += "], \"layout\": [" + std::to_string(l.bodeLeft) + ", " + std::to_string(l.bodeRight)
             + ", " + std::to_string(l.titleHeight) + ", " + std::to_string(l.betweenPlots) + ", "
             + std::to_string(l.bodeBottom) + ", " + std::to_string(l.nyquistLeft) + ", "
             + std::to_string(l.nyquistRight) + ", " + std::to_string(l.nyquistBottom) + "]";
        const t::PlotColours &c = t::Colours;
        j += ", \"colours\": [";
        // The colours are written as integers in this fixed order, ending with the axis colour.
        for (unsigned rgb : {c.grid, c.decade, c.curve, c.crossoverD, c.crossoverPi, c.cursor,
                             c.critical, c.unitCircle, c.axis})
            j += std::to_string(rgb) + (rgb == c.axis ? "" : ", ");
        j += "]},\n";
    }
    // The program picture is rendered at 192 and 512 pixels for the installed page's manifest.
    j += "\"programIcons\": {\"192\": " + Quoted(ProgramIconDataUrl(192))
         + ", \"512\": " + Quoted(ProgramIconDataUrl(512)) + "},\n";
    // "timing" is the last member, so it ends in "\n" without a comma before the object closes.
    j += "\"timing\": {\"resetPeriod\": " + std::to_string(ResetTimerPeriod)
         + ", \"repeatDelay\": " + std::to_string(ArrowRepeatDelay)
         + ", \"repeatInterval\": " + std::to_string(ArrowRepeatInterval) + "}\n";
    j += "}\n";
    std::fputs(j.c_str(), stdout);
    // A failed flush of stdout gives exit status 1, so a build step does not take truncated output
    // as success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
