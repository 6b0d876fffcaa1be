#include "output/DrawExport.h"

#include "charts/Evaluation.h"
#include "engine/CustomPlant.h"
#include "charts/TraceDrawing.h"
#include "engine/PlantTable.h"

#include <QPainter>

#include <array>
#include <optional>

namespace kavlon {

namespace {

// Draws the private chart image into its rectangle, with the evaluation's
// overlays painted over a copy of it first when any are shown, so that the
// page and the picture show what the window shows. Without overlays the
// image goes out untouched.
void StretchDrawChart(ExportCanvas &canvas, const QRect &target, const ChartCanvas &chart,
                      const ExportInputs &in, int which)
{
    if (!in.Charts || !in.Evaluated || !in.Evaluated->ShowsAnything()) {
        canvas.StretchDraw(target, chart.Image());
        return;
    }
    QImage picture = chart.Image().copy();
    QPainter painter(&picture);
    in.Evaluated->PaintOver(painter, *in.Charts, which, chart.Image(), White, !in.PrintInColor);
    painter.end();
    canvas.StretchDraw(target, picture);
}

} // namespace

QString ExportHeaderText() { return QString::fromStdString(ExportHeaderWords()); }

QString PlantTitleText(int plantIndex, const CustomPlantParameters &custom)
{
    return QString::fromStdString(PlantTitleOf(plantIndex, custom));
}

QString ControllerLegendText(bool printInColor)
{
    return QString::fromStdString(ControllerLegendWords(printInColor));
}

QString PlantLegendText(bool printInColor)
{
    return QString::fromStdString(PlantLegendWords(printInColor));
}

QString SettingsLineText(const ExportInputs &in)
{
    return QString::fromStdString(SettingsLineWords(ExportWordsOf(in)));
}

QString OptionLineText(const ExportInputs &in)
{
    return QString::fromStdString(OptionLineWords(ExportWordsOf(in)));
}

ExportWords ExportWordsOf(const ExportInputs &in)
{
    ExportWords w;
    w.ControllerTitle = in.ControllerTitle.toStdString();
    w.PlantTitle = PlantTitleOf(in.PlantIndex, in.Custom);
    w.HandMode = in.HandMode;
    w.ARWUOn = in.ARWUOn;
    w.TotKOn = in.TotKOn;
    w.StrKOn = in.StrKOn;
    w.TvText = in.TvText.toStdString();
    w.TnText = in.TnText.toStdString();
    w.KrText = in.KrText.toStdString();
    w.OptionCaption = in.OptionCaption.toStdString();
    w.OptionEnabled = in.OptionEnabled;
    w.PrintInColor = in.PrintInColor;
    if (in.Evaluated)
        w.FiguresLine = in.Evaluated->FiguresLine().toStdString();
    return w;
}

void CentredTextOut(ExportCanvas &canvas, const QString &text, int W, int m, int y)
{
    const auto length = static_cast<int>(text.size());
    canvas.TextOut((W - 2 * m - 8 * length) / 2, y, text);
}

void DrawExportTraces(ChartCanvas &canvas, const ChartGeometry &geometry, const LiveCharts &charts,
                      int chart, bool printInColor)
{
    canvas.SetPenMode(PenMode::Copy);
    const auto draw = [&](const ExportTrace &t) {
        if (printInColor)
            DrawCurve(charts.Curve(t.list), canvas, geometry.PlotLeft, geometry.PxPerSample, 2,
                      t.colour, PenStyle::Clear);
        else
            DrawCurve(charts.Curve(t.list), canvas, geometry.PlotLeft, geometry.PxPerSample,
                      t.width, Black, t.style);
    };
    if (chart == ControllerChart) {
        for (const ExportTrace &t : ControllerExportTraces)
            draw(t);
    } else {
        for (const ExportTrace &t : PlantExportTraces)
            draw(t);
    }
}

void RenderExportChart(ChartCanvas &canvas, ChartGeometry &geometry, const LiveCharts *charts,
                       int chart, bool printInColor)
{
    const bool controller = chart == ControllerChart;
    QSize size(0, 0);
    int n = DefaultTimeAxisLength;
    if (charts) {
        size = (controller ? charts->ReglerImage() : charts->RegelstreckeImage()).size();
        // The lists carry the window length the live geometry was built for.
        n = charts->Curve(CurveYp).WindowLength();
    }
    NewChartBitmap(canvas, size.width(), size.height(), White);
    const ChartValueSpan range = ChartValueRange(chart);
    DrawChartFrame(canvas, geometry, chart, Black, White, range.lo, range.hi, n);
    if (!charts)
        return;
    DrawExportTraces(canvas, geometry, *charts, chart, printInColor);
    // DrawChartFrame left the right-edge text alignment in force.
    DrawScale(controller ? charts->ControllerScale() : charts->PlantScale(), canvas, White,
              geometry.PlotLeft, geometry.PxPerSample, true, false);
}

void DrawExport(ExportCanvas &canvas, const ExportParams &p, const ExportInputs &given)
{
    // A document is the same whatever screen the window is on: charts drawn
    // at the device resolution of a scaled screen are drawn from their copy
    // at ratio 1.
    ExportInputs in = given;
    std::optional<LiveCharts> unscaled;
    if (in.Charts && in.Charts->PixelRatio() != 1) {
        unscaled.emplace(in.Charts->UnscaledCopy());
        in.Charts = &*unscaled;
    }

    // The charts go on private images first, so the live charts, their
    // geometry and lists stay exactly as they are; the text block starts
    // where the plot does.
    std::array<ChartCanvas, 2> offscreen;
    std::array<ChartGeometry, 2> geometry;
    RenderExportChart(offscreen[0], geometry[0], in.Charts, ControllerChart, in.PrintInColor);
    RenderExportChart(offscreen[1], geometry[1], in.Charts, PlantChart, in.PrintInColor);

    canvas.SetFont(p.FontSize, true);
    for (const ExportItem &item :
         ExportDocumentLayout(p, ExportWordsOf(in), geometry[1].PlotLeft)) {
        if (item.part == ExportPart::Text) {
            canvas.TextOut(item.x, item.y, QString::fromStdString(item.text));
            continue;
        }
        const bool controller = item.part == ExportPart::UpperChart;
        StretchDrawChart(canvas, QRect(item.x, item.y, item.width, item.height),
                         offscreen[controller ? 0 : 1], in,
                         controller ? ControllerChart : PlantChart);
    }
}

void DrawExport(QPainter &painter, const ExportParams &p, const ExportInputs &in)
{
    PainterExportCanvas canvas(painter);
    DrawExport(canvas, p, in);
}

} // namespace kavlon
