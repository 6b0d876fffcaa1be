/*
 * Sends the export document to a fixed-size clipboard image or to a printer. Each target sets its
 * resolution and then calls DrawExport with its own ExportParams.
 */
#include "output/ExportTargets.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <cmath>

namespace kavlon {

namespace {

constexpr int DefaultDotsPerInch = 96;

} // namespace

QString PrintDocumentName() { return QString::fromUtf8(PrintDocumentWords); }

int ScreenDotsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return DefaultDotsPerInch;
    const long dpi = std::lrint(screen->logicalDotsPerInchY());
    // A missing screen or a logical resolution outside 24..1200 gives 96; for example, 96.4 rounds
    // to 96.
    return dpi >= 24 && dpi <= 1200 ? static_cast<int>(dpi) : DefaultDotsPerInch;
}

QImage RenderClipboardPicture(const ExportInputs &in)
{
    return RenderClipboardPicture(in, ScreenDotsPerInch());
}

QImage RenderClipboardPicture(const ExportInputs &in, int dpi)
{
    QImage picture(ClipboardWidth, ClipboardHeight, QImage::Format_RGB32);
    // If the image cannot be made, the null image is returned undrawn.
    if (picture.isNull())
        return picture;
    picture.fill(Qt::white);
    if (dpi < 24 || dpi > 1200)
        dpi = DefaultDotsPerInch;
    // An inch is 0.0254 m, so 96 dpi gives lrint(3779.53) = 3780 dots per metre; the text's point
    // size follows from it.
    const int dotsPerMeter = static_cast<int>(std::lrint(dpi / 0.0254));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&picture);
    DrawExport(painter, ClipboardParams, in);
    painter.end();
    return picture;
}

bool PrintExport(QPrinter &printer, const ExportInputs &in)
{
    printer.setDocName(PrintDocumentName());
    printer.setResolution(PrintResolution);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Thin chart lines and small labels blur under lossy (JPEG) compression.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // The page width the printer reports at PrintResolution becomes the document's W.
    const ExportParams p{printer.width(), PrintFontSize, PrintSpacing,
                         landscape ? PrintMarginLandscape : PrintMarginPortrait};
    DrawExport(painter, p, in);
    // The result of end() is returned, so failing to finish the document gives false.
    return painter.end();
}

} // namespace kavlon
