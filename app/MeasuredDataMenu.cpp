/*
 * Provides the command that saves measured values and the notice shown when the recording is full.
 * Attach connects the menu action to SaveCommand. SaveCommand asks for a path and a CSV form
 * through a file dialog, remembers both in the settings and passes them to Save. Save writes
 * through WriteMeasuredFile, using a header built by Title from the program name, the current
 * time, the run's start state and any loaded experiment, and reports failures through the window.
 * AfterTick shows a non-modal message when the run reports a full notice.
 */
#include "app/MeasuredDataMenu.h"

#include "app/ExperimentMenu.h"
#include "app/MainFormControls.h"
#include "app/MeasuredDataFile.h"
#include "app/Settings.h"
#include "analysis/MeasuredDataTexts.h"
#include "app/WindowServices.h"
#include "charts/NumberText.h"
#include "session/LoopSession.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

namespace kavlon {

namespace {

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// SaveCommand compares these exact strings with the dialog's selected filter, so they must be the
// ones given to the dialog.
const QString GermanCsvFilter = Utf8(GermanCsvCaption) + QStringLiteral(" (*.csv)");
const QString InternationalCsvFilter = Utf8(InternationalCsvCaption) + QStringLiteral(" (*.csv)");

} // namespace

MeasuredDataMenu::MeasuredDataMenu(LoopSession &session, WindowServices &window,
                                   SettingsStore &settings, const ExperimentMenu &experiments)
    : session_(session), window_(window), settings_(settings), experiments_(experiments)
{
}

void MeasuredDataMenu::Attach(const MainFormControls &controls)
{
    // The action serves as the context object, so the connection is dropped together with the
    // action.
    QObject::connect(controls.MesswerteSpeichern, &QAction::triggered, controls.MesswerteSpeichern,
                     [this] { SaveCommand(); });
}

CsvTitle MeasuredDataMenu::Title() const
{
    CsvTitle title;
    title.Program = "Kavlon 2 " KAVLON_VERSION;
    // The date always uses the German locale and the dd.MM.yyyy form, whatever the system locale
    // is.
    title.Date = QLocale(QLocale::German, QLocale::Germany)
                     .toString(QDateTime::currentDateTime(), QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                     .toStdString();
    title.Start = session_.Measured().Start();
    // Without a loaded experiment the title's Experiment field keeps its default value.
    if (experiments_.Loaded())
        title.Experiment = experiments_.Current()->title;
    return title;
}

bool MeasuredDataMenu::Save(const QString &path, CsvForm form)
{
    const QString failure = WriteMeasuredFile(session_.Measured(), Title(), form, path);
    if (failure.isEmpty())
        return true;
    // The recording itself is untouched; the false result only tells the caller that the write
    // failed.
    window_.ShowOutputFailure(failure);
    return false;
}

void MeasuredDataMenu::SaveCommand()
{
    const MeasuredRun &measured = session_.Measured();
    // With nothing recorded, no file dialog is opened; the box is window-modal through open() and
    // deletes itself when closed.
    if (measured.Empty()) {
        auto *box = new QMessageBox(
            QMessageBox::Information, QStringLiteral("Kavlon 2"),
            Utf8(NoMeasuredDataText),
            QMessageBox::Ok, window_.DialogParent());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("NoMeasuredDataMessage"));
        box->open();
        return;
    }
    QString folder = settings_.Read(Settings::MesswerteOrdner);
    // A folder that is unset or no longer exists falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(window_.DialogParent(), QStringLiteral("Messwerte speichern"), folder);
    dialog.setObjectName(QStringLiteral("MeasuredDataDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({GermanCsvFilter, InternationalCsvFilter});
    dialog.selectNameFilter(settings_.Read(Settings::MesswerteDeutsch) ? GermanCsvFilter
                                                                       : InternationalCsvFilter);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(ProposedMeasuredFileName(measured.Start(), QDateTime::currentDateTime()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Any filter other than the international one counts as German, so German is the default form.
    const bool german = dialog.selectedNameFilter() != InternationalCsvFilter;
    settings_.Write(Settings::MesswerteOrdner, QFileInfo(path).absolutePath());
    settings_.Write(Settings::MesswerteDeutsch, german);
    Save(path, german ? CsvForm::German : CsvForm::International);
}

void MeasuredDataMenu::AfterTick()
{
    MeasuredRun &measured = session_.Measured();
    // Nothing happens unless TakeFullNotice reports true.
    if (!measured.TakeFullNotice())
        return;
    const QString text = QString::fromStdString(MeasuredFullText(
        FormatCount(static_cast<long long>(measured.Size())).toStdString(),
        FormatCount(static_cast<long long>(measured.Size() / 3600)).toStdString()));
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Kavlon 2"), text,
                                QMessageBox::Ok, window_.DialogParent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("MeasuredFullMessage"));
    // Shown non-modal, so the window stays usable while the message is open; it deletes itself
    // when closed.
    box->setModal(false);
    box->show();
}

} // namespace kavlon
