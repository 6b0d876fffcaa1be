#pragma once

#include "output/DrawExport.h"
#include "output/ExportInputs.h"

#include <QImage>
#include <QString>

class QPrinter;

namespace kavlon {

QString PrintDocumentName(); // "Kavlon 2 - Regelkreis", the job's name in the queue

// Renders the clipboard picture. The text's point size is taken at `dpi`
// (the screen's logical resolution by default, 96 without a screen).
QImage RenderClipboardPicture(const ExportInputs &in);
QImage RenderClipboardPicture(const ExportInputs &in, int dpi);

// The screen's logical resolution for the clipboard picture's text.
int ScreenDotsPerInch();

// Prints the document on one page of `printer`: sets the document name and
// 600 dpi, begins the document, draws with the printable page width and the
// margin of the page's orientation, ends the document. The caller shows the
// print dialog first. Returns false when the printer could not be started or
// finished (no printer, unwritable PDF file); nothing is drawn then. Runs to
// the end without handling events, so no tick can change the lists meanwhile.
bool PrintExport(QPrinter &printer, const ExportInputs &in);

} // namespace kavlon
