/*
 * Connects five experiment actions to member functions. Opening reads a file into run_, an
 * ExperimentRun that drives the window through the FrontEnd callbacks (plant row, time axis,
 * speed) and is advanced by AfterTick and LoopRestarted. Saving writes the session's settings as
 * experiment text. The restart, close and task items are enabled only while an experiment is
 * loaded. The folder chosen in either file dialog is remembered in the store and offered next;
 * Close drops store_, so later commands write nothing.
 */
#include "app/ExperimentMenu.h"

#include "app/ExperimentTask.h"
#include "app/MainFormControls.h"
#include "app/Settings.h"
#include "app/WindowPlacement.h"
#include "app/WindowServices.h"
#include "charts/LiveCharts.h"
#include "engine/CustomPlant.h"
#include "engine/PlantTable.h"
#include "session/LoopSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

namespace kavlon {

namespace {

// Two filter entries separated by ;; with experiment files first, then any file.
const QString FileFilter = QStringLiteral("Versuche (*.kversuch);;Alle Dateien (*)");

} // namespace

ExperimentMenu::ExperimentMenu(LoopSession &session, WindowServices &window)
    : session_(session), window_(window), run_(session)
{
}

ExperimentMenu::~ExperimentMenu() = default;

void ExperimentMenu::Attach(const MainFormControls &controls)
{
    const std::pair<QAction *, void (ExperimentMenu::*)()> commands[] = {
        {controls.VersuchOeffnen, &ExperimentMenu::OpenCommand},
        {controls.VersuchNeuStarten, &ExperimentMenu::RestartCommand},
        {controls.VersuchSchliessen, &ExperimentMenu::CloseCommand},
        {controls.VersuchAufgabe, &ExperimentMenu::ShowTaskCommand},
        {controls.VersuchSpeichern, &ExperimentMenu::SaveCommand},
    };
    // Each action calls its member function through the pointer; the action as context ends the
    // connection with it.
    for (const auto &[item, command] : commands)
        QObject::connect(item, &QAction::triggered, item, [this, command] { (this->*command)(); });
    controls_ = &controls;
    restartItem_ = controls.VersuchNeuStarten;
    closeItem_ = controls.VersuchSchliessen;
    taskItem_ = controls.VersuchAufgabe;
    // Run after the items are kept, so they start in the state Loaded() gives.
    UpdateItems();
}

void ExperimentMenu::UpdateItems()
{
    // Null before Attach, when this does nothing.
    for (QAction *item : {restartItem_, closeItem_, taskItem_})
        if (item)
            item->setEnabled(Loaded());
}

QString ExperimentMenu::StartFolder() const
{
    if (store_) {
        const QString remembered = store_->Read(Settings::VersuchOrdner);
        // A remembered folder counts only while it still is a directory.
        if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
            return remembered;
    }
    // The installed experiments, those beside the program, those of the
    // source tree the program was built from.
    const QString candidates[] = {
        QString::fromUtf8(KAVLON_DATA_DIR) + QStringLiteral("/versuche"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/versuche"),
        QString::fromUtf8(KAVLON_SOURCE_EXPERIMENTS_DIR),
    };
    // The first existing candidate wins; with none, the home folder is offered.
    for (const QString &folder : candidates)
        if (QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

void ExperimentMenu::OpenCommand()
{
    QFileDialog dialog(window_.DialogParent(), QStringLiteral("Versuch öffnen"), StartFolder(), FileFilter);
    dialog.setObjectName(QStringLiteral("ExperimentOpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog changes nothing, not even the remembered folder.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered before loading, so the folder is offered again even if the file is refused.
    if (store_)
        store_->Write(Settings::VersuchOrdner, QFileInfo(path).absolutePath());
    Load(path);
}

bool ExperimentMenu::Load(const QString &path)
{
    // encodeName turns the path into the file system's byte encoding for the std::string reader.
    const ExperimentReadResult r = ReadExperimentFile(QFile::encodeName(path).toStdString());
    // A refused file leaves path_, the run and the items as they were.
    if (!r.ok()) {
        ShowMessage(QString::fromStdString(ExperimentRefusedText(
                        QFileInfo(path).fileName().toStdString(), r.error)),
                    "ExperimentErrorMessage");
        return false;
    }
    // path_ is set first because ShowTaskCommand shows its file name.
    path_ = path;
    run_.Load(r.experiment, FrontEnd());
    UpdateItems();
    ShowTaskCommand();
    return true;
}

void ExperimentMenu::RestartCommand()
{
    run_.Restart(FrontEnd());
}

void ExperimentMenu::CloseCommand()
{
    // The loop runs on as it stands; only the changes to come are dropped.
    run_.Close();
    // Emptied so SaveCommand proposes the default name again.
    path_.clear();
    if (task_)
        task_->hide();
    UpdateItems();
}

void ExperimentMenu::ShowTaskCommand()
{
    // Nothing is shown while no experiment is loaded.
    if (!run_.Loaded())
        return;
    if (!task_)
        task_ = new ExperimentTaskWindow(window_.DialogParent());
    // Without controls, the window gets an empty rectangle for the charts' place.
    task_->ShowExperiment(*run_.Current(), QFileInfo(path_).fileName(),
                          controls_ ? ChartsOnScreen(*controls_) : QRect());
}

ExperimentTaskWindow *ExperimentMenu::TaskWindow() const { return task_; }

void ExperimentMenu::Close()
{
    if (task_)
        task_->close();
    store_ = nullptr;
}

ExperimentRun::FrontEnd ExperimentMenu::FrontEnd()
{
    return {[this](int plant) { window_.SelectPlantRow(plant); },
            [this](int axis) { window_.SetTimeAxis(axis); },
            [this](int speed) { window_.SetSpeed(speed); }};
}

void ExperimentMenu::AfterTick(int tickCount) { run_.AfterTick(tickCount); }

void ExperimentMenu::LoopRestarted() { run_.LoopRestarted(); }

Experiment ExperimentMenu::SettingsAsExperiment() const
{
    return kavlon::SettingsAsExperiment(session_, run_.Current(),
                                        window_.Charts().TimeAxisLength());
}

bool ExperimentMenu::Save(const QString &path)
{
    const ExperimentSaveText saved =
        ExperimentToSave(session_, run_.Current(), window_.Charts().TimeAxisLength());
    const std::string &text = saved.text;
    QSaveFile file(path);
    // Counts only if the file opened, every byte was written and commit succeeded. QSaveFile
    // writes to a temporary file and replaces the target on commit, so a failed save leaves an
    // existing file unchanged; should write fail, commit is never called and the temporary file is
    // discarded.
    const bool written = file.open(QIODevice::WriteOnly)
                         && file.write(text.data(), static_cast<qint64>(text.size()))
                                == static_cast<qint64>(text.size())
                         && file.commit();
    if (!written) {
        ShowMessage(QStringLiteral("Die Einstellungen konnten nicht als \u201E%1\u201C gespeichert "
                                   "werden:\n%2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()),
                    "ExperimentSaveFailure");
        return false;
    }
    // The note follows a successful save whose events were dropped; the save still returns true.
    if (saved.eventsDropped)
        ShowMessage(QString::fromUtf8(EventsDroppedNote.data(),
                                      static_cast<qsizetype>(EventsDroppedNote.size())),
                    "ExperimentSaveNote");
    return true;
}

void ExperimentMenu::SaveCommand()
{
    QFileDialog dialog(window_.DialogParent(), QStringLiteral("Einstellungen als Versuch speichern"),
                       StartFolder(), FileFilter);
    dialog.setObjectName(QStringLiteral("ExperimentSaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets it: regler becomes regler.kversuch.
    dialog.setDefaultSuffix(QStringLiteral("kversuch"));
    // The default name while no experiment is loaded, else the loaded file's name.
    dialog.selectFile(path_.isEmpty() ? QString::fromUtf8(ProposedExperimentFileName.data(),
                                                          static_cast<qsizetype>(ProposedExperimentFileName.size()))
                                      : QFileInfo(path_).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (store_)
        store_->Write(Settings::VersuchOrdner, QFileInfo(path).absolutePath());
    Save(path);
}

void ExperimentMenu::ShowMessage(const QString &text, const char *objectName)
{
    // Not modal to the loop: a running loop keeps running behind it.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kavlon 2"), text,
                                QMessageBox::Ok, window_.DialogParent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QString::fromLatin1(objectName));
    // open() shows the box window-modal and returns at once, so the caller goes on without waiting
    // for OK; the box deletes itself when closed.
    box->open();
}

} // namespace kavlon
