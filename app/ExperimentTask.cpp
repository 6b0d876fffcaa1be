/*
 * Builds the pupils' task sheet as a tool window holding one text browser, and fills it from an
 * experiment: the title and HTML come from the experiment sheet functions, with numbers in the
 * window's own formatting, and the window is then placed clear of a given rectangle.
 */
#include "app/ExperimentTask.h"

#include "app/WindowPlacement.h"
#include "charts/NumberText.h"
#include "experiment/ExperimentFile.h"
#include "experiment/ExperimentSheet.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace kavlon {

namespace {

// Wide enough for a line of about 75 characters as a teacher writes it.
constexpr int SheetWidth = 560;

} // namespace

ExperimentTaskWindow::ExperimentTaskWindow(QWidget *owner)
    : QWidget(owner, Qt::Tool), text_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("VersuchAufgabe"));
    // Closing only hides the window, so the same sheet can be shown again with a new experiment.
    setAttribute(Qt::WA_DeleteOnClose, false);
    CloseOnEscape(this);
    text_->setObjectName(QStringLiteral("VersuchAufgabeText"));
    // Links in the sheet are not followed, so clicking one leaves the text as it is.
    text_->setOpenLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(SheetWidth, 480);
}

void ExperimentTaskWindow::ShowExperiment(const Experiment &x, const QString &fileName,
                                          const QRect &keepClear)
{
    const std::string name = fileName.toStdString();
    setWindowTitle(QString::fromStdString(ExperimentSheetTitle(x, name)));
    const SheetNumbers numbers{[](Real v) { return FormatNumber(v).toStdString(); },
                               [](long long n) { return FormatCount(n).toStdString(); }};
    const QString html = QString::fromStdString(ExperimentSheetHtml(x, name, numbers));
    text_->setHtml(html);
    ShowClearOf(this, keepClear);
}

QString ExperimentTaskWindow::Text() const { return text_->toPlainText(); }

} // namespace kavlon
