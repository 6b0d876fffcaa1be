/*
 * Wires the "Ausgabe" items and the print button to commands that gather the window's current
 * state into an ExportInputs and hand it to the clipboard or printer export. Attach must run
 * before any command, because State dereferences the stored controls pointer without a check. The
 * colour choice lives in inColor_, is shown in the item's caption and is written to the settings
 * on each toggle. One high-resolution printer is made on first use and shared by print and printer
 * set-up. Printing pauses the tick timer and restarts it only if it was running.
 */
#include "app/OutputMenu.h"

#include "app/BevelPanel.h"
#include "app/MainFormControls.h"
#include "app/PrinterSetup.h"
#include "app/Settings.h"
#include "app/WindowServices.h"
#include "charts/Evaluation.h"
#include "output/ExportInputs.h"
#include "output/ExportTargets.h"
#include "session/LoopSession.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>

namespace kavlon {

OutputMenu::OutputMenu(const LoopSession &session, WindowServices &window, SettingsStore &settings,
                       QTimer &timer)
    : session_(session), window_(window), settings_(settings), timer_(timer)
{
}

OutputMenu::~OutputMenu() = default;

void OutputMenu::Attach(const MainFormControls &controls)
{
    // controls_ stays null until here: SetInColor skips the caption before this, while State would
    // crash.
    controls_ = &controls;
    // Each control is also the connection's context, so the connection ends with that control; the
    // lambdas capture this, so this menu has to outlive the controls.
    QObject::connect(controls.Copy, &QAction::triggered, controls.Copy, [this] { CopyCommand(); });
    QObject::connect(controls.Print, &QAction::triggered, controls.Print,
                     [this] { PrintCommand(); });
    QObject::connect(controls.PrintButton, &QToolButton::clicked, controls.PrintButton,
                     [this] { PrintCommand(); });
    QObject::connect(controls.DruckerEinstellung, &QAction::triggered, controls.DruckerEinstellung,
                     [this] { PrinterSetupCommand(); });
    QObject::connect(controls.ExportColor, &QAction::triggered, controls.ExportColor,
                     [this] { ColorCommand(); });
}

void OutputMenu::SetInColor(bool on)
{
    inColor_ = on;
    // The caption names the other choice, so colour on shows ToBlackAndWhiteCaption.
    if (controls_)
        controls_->ExportColor->setText(
            QString::fromUtf8(inColor_ ? ToBlackAndWhiteCaption : ToColourCaption));
}

void OutputMenu::ColorCommand()
{
    SetInColor(!inColor_);
    // The result of the write is ignored: a failure is remembered by the store, and the toggle
    // still holds for the session.
    settings_.Write(Settings::Druckausgabe, inColor_);
}

ExportInputs OutputMenu::State() const
{
    ExportInputs in;
    const LoopState &loop = session_.Loop();
    const MainFormControls &c = *controls_;
    in.ControllerTitle = c.ReglerLabelPanel->Caption();
    in.PlantIndex = loop.PlantIndex;
    in.Custom = loop.Custom;
    in.Charts = &window_.Charts();
    in.HandMode = loop.HandMode;
    in.ARWUOn = loop.ARWUOn;
    in.TotKOn = loop.TotKOn;
    in.StrKOn = loop.StrKOn;
    in.TvText = c.Vorhaltezeit->text();
    in.TnText = c.Nachstellzeit->text();
    in.KrText = c.Verstaerkung->text();
    in.OptionCaption = c.OptionLabel->text();
    in.OptionEnabled = c.OptionLabel->isEnabled();
    in.PrintInColor = inColor_;
    // Only with something to show, so that the plain page stays as it was.
    const Evaluation &evaluation = window_.ChartEvaluation();
    // Evaluated stays null unless the evaluation shows something or has its figures switched on.
    if (evaluation.ShowsAnything() || evaluation.FiguresEnabled)
        in.Evaluated = &evaluation;
    return in;
}

void OutputMenu::CopyCommand()
{
    // The copy runs start to end without handling events: one consistent state.
    const QImage picture = RenderClipboardPicture(State());
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard)
        clipboard->setImage(picture);
    const QMimeData *held = clipboard ? clipboard->mimeData() : nullptr;
    // The clipboard is read back instead of trusting setImage: failure is reported on a null
    // picture, no clipboard, or a clipboard that afterwards holds no image.
    if (picture.isNull() || !held || !held->hasImage())
        window_.ShowOutputFailure(
            QStringLiteral("Die Graphik konnte nicht in die Zwischenablage kopiert werden."));
}

QPrinter &OutputMenu::SessionPrinter()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void OutputMenu::PrintCommand()
{
    // SessionPrinter makes printer_ here, so the later *printer_ is never null.
    QPrintDialog dialog(&SessionPrinter(), window_.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // No tick may change the traces while the page is drawn.
    const bool running = timer_.isActive();
    timer_.stop();
    const bool printed = PrintExport(*printer_, State());
    // Restarting only a timer that was running keeps a stopped simulation stopped.
    if (running)
        timer_.start();
    if (!printed)
        window_.ShowOutputFailure(QStringLiteral("Die Graphik konnte nicht gedruckt werden."));
}

void OutputMenu::PrinterSetupCommand()
{
    // The printer itself can be chosen too, not only paper and orientation.
    PrinterSetupDialog dialog(SessionPrinter(), window_.DialogParent());
    dialog.exec(); // its answer changes nothing but the printer's own settings
}

} // namespace kavlon
