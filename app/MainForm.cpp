/*
 * The main window of the control-loop simulator. It builds its controls, hands the chart images to
 * the two views and registers itself as a listener of the session, whose callbacks (Restarted,
 * Ticked, Changed, SwitchesMoved, Applied) keep charts, evaluation, menus and read-outs in step
 * with the loop. A QTimer drives ActionOnTimer, which ticks the session and sets the next period
 * from the speed read-out. Settings are opened in FormCreate and closed in FormClose; the
 * curvesExist_ flag between them lets FormResize lay out and restart the charts. Help commands go
 * to the shared HelpViewer, which is told the charts' screen area.
 */
#include "app/MainForm.h"

#include "app/About.h"
#include "app/BevelPanel.h"
#include "app/ChartView.h"
#include "app/HelpViewer.h"
#include "app/MainFormBuilder.h"
#include "app/MainFormLayout.h"
#include "app/NumberFormat.h"
#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"
#include "experiment/ExperimentFile.h"
#include "output/ReadoutText.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QCoreApplication>

namespace kavlon {

namespace {

using layout::HelpContextProperty;
using layout::Text;

// Colours are packed as BGR: the low byte is red, the third byte blue. For example 0x0000FF gives
// QColor(255, 0, 0) and 0xFF0000 gives QColor(0, 0, 255).
QColor ColorOf(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// Enables or disables each widget of the list; an empty list changes nothing.
void SetEnabled(const QList<QWidget *> &controls, bool on)
{
    for (QWidget *w : controls)
        w->setEnabled(on);
}

} // namespace

// The key preview gets the menu shortcuts and passes the other keys it catches to FormKeyPress.
TKavlonMain::TKavlonMain(QWidget *parent)
    : QMainWindow(parent),
      keyPreview_(this, MenuShortcuts(), [this](QChar key) { FormKeyPress(key); })
{
    // The form must be built first: everything below reaches widgets through controls_.
    BuildMainForm(*this, controls_);
    // The views draw images owned by charts_; the destructor clears these pointers again.
    controls_.ReglerImage->SetImage(&charts_.ReglerImage());
    controls_.RegelstreckeImage->SetImage(&charts_.RegelstreckeImage());
    session_.RecordMeasured(true);
    session_.TrackSegments(true);
    // From here on the session calls back into this window; the destructor removes the listener
    // before the window goes.
    session_.AddListener(*this);
    // The menus attach to the controls just built; only the evaluation menu also gets the window.
    evaluationMenu_.Attach(this, controls_);
    experimentMenu_.Attach(controls_);
    tuningMenu_.Attach(controls_);
    measuredMenu_.Attach(controls_);
    outputMenu_.Attach(controls_);
    customPlantMenu_.Attach(controls_);
    frequencyMenu_.Attach(controls_);
    // The tuning menu paints over the plant chart of the evaluation menu.
    evaluationMenu_.SetPlantOverlay([this](QPainter &p) { tuningMenu_.PaintPlantChart(p); });
    // On a screen of another ratio the charts start afresh, as after a resize.
    for (ChartView *view : {controls_.ReglerImage, controls_.RegelstreckeImage})
        connect(view, &ChartView::DisplayRatioChanged, this, [this] {
            // Both views compare with the Regler view's ratio, since the charts take their pixel
            // ratio from that view alone.
            if (charts_.PixelRatio() != controls_.ReglerImage->DisplayRatio())
                FormResize();
        });

    // A coarse timer may shift each timeout by up to 5 %: a 333 ms period ran
    // at 325 ms, so speed 30 went 2.4 % fast. The period is the speed.
    timer_.setTimerType(Qt::PreciseTimer);
    // The timer is connected but not started: the loop only runs after StartStopClick.
    connect(&timer_, &QTimer::timeout, this, &TKavlonMain::ActionOnTimer);
    // Key preview: the window sees space and Escape before the focused control.
    keyPreview_.Start();
    // The filter sees the events of every object in the application, not only this window's.
    QCoreApplication::instance()->installEventFilter(&screenFit_);
    // FormCreate comes last, when the menus, timer and key preview are all in place.
    FormCreate();
}

TKavlonMain::~TKavlonMain()
{
    // Stopping the timer first keeps a tick from running while the window is torn down.
    timer_.stop();
    session_.RemoveListener(*this);
    // The views point into the charts, which go before the widget tree does.
    controls_.ReglerImage->SetImage(nullptr);
    controls_.RegelstreckeImage->SetImage(nullptr);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void TKavlonMain::FormCreate()
{
    // White is the start colour; LoadSettings may change it from the stored value.
    ApplyBackColor(White);
    outputMenu_.SetInColor(true);

    // Only an open store is handed to the evaluation and experiment menus below.
    settingsOpen_ = OpenSettings();
    LoadSettings();
    evaluationMenu_.LoadSettings(settings_);
    if (settingsOpen_) {
        evaluationMenu_.SetStore(&settings_);
        experimentMenu_.SetStore(&settings_);
    }
    // (The trace colours follow the background inside the charts.)

    // The operator's values start at the loop's own defaults, the switches
    // where the window's radio buttons start.
    const LoopState defaults{};
    // The switch positions are taken from the radio buttons as the form built them.
    const SwitchPositions switches{controls_.ARWUOnButton->isChecked(),
                                   controls_.OptionOnButton->isChecked(),
                                   controls_.HandButton->isChecked()};
    // The copy keeps the session's Speed, which LoadSettings has just set; only w, Z, Kr, Tn, Tv
    // and the plant are taken from the defaults.
    LoopState start = session_.Loop();
    ResetLoopState(start, switches.arwu, switches.option, switches.hand);
    start.w = defaults.w;
    start.Z = defaults.Z;
    start.Kr = defaults.Kr;
    start.Tn = defaults.Tn;
    start.Tv = defaults.Tv;
    start.PlantIndex = defaults.PlantIndex;
    session_.Preset(start, switches);
    const LoopState &loop = session_.Loop();

    // Read-outs use the decimal point of the current locale.
    const QString point = QLocale().decimalPoint();
    controls_.Sollwert->setText(GeneralNumberText(loop.w, point));
    controls_.Istwert->setText(GeneralNumberText(loop.x, point));
    controls_.Stellgroesse->setText(GeneralNumberText(loop.y, point));
    controls_.Stoergroesse->setText(GeneralNumberText(loop.Z, point));
    WriteParameterReadOut(controls_.Nachstellzeit, loop.Tn);
    WriteParameterReadOut(controls_.Vorhaltezeit, loop.Tv);
    WriteParameterReadOut(controls_.Verstaerkung, loop.Kr);
    controls_.Interval->setText(QString::number(loop.Speed));

    UpdateControllerCaption();

    // PlantIndex must index both PlantItems and PlantButtons.
    checkedPlantItem_ = controls_.PlantItems[loop.PlantIndex];
    checkedPlantItem_->setChecked(true);
    controls_.PlantButtons[loop.PlantIndex]->setChecked(true);
    // The plant's help context is read from its menu item and later used by HelpOnCourseClick.
    plantHelpContext_ = checkedPlantItem_->property(HelpContextProperty).toInt();
    UpdatePlantCaption();

    controls_.OptionLabel->setText(Text(OptionLabelOf(loop)));
    EnableOption(OptionEnabledFor(loop));

    // Must be set before FormResize, which otherwise returns without laying anything out.
    curvesExist_ = true;
    // The loop starts stopped.
    timer_.stop();
    // Lay out the client area of the not yet shown window, so that the charts
    // are drawn for its real size.
    if (layout())
        layout()->activate();
    FormResize();
}

bool TKavlonMain::OpenSettings()
{
    // The help file path is taken whether or not the store opened.
    const bool open = settings_.Open();
    helpFilePath_ = settings_.HelpFilePath();
    return open;
}

void TKavlonMain::CloseSettings() { settings_.Close(); }

void TKavlonMain::LoadSettings()
{
    // Without a store the fallbacks are in force, and nothing is written back.
    if (!settingsOpen_) {
        // Without a store the 600 item is checked to match the fallback length.
        charts_.SetTimeAxisLength(Settings::Zeitachse.fallback);
        controls_.Zeitachse600->setChecked(true);
        session_.Loop().Speed = Settings::Intervall.fallback;
        return;
    }

    // A length of the menu goes through its command, which checks the item and
    // writes the length back; any other usable length runs as it is.
    const int length = settings_.Read(Settings::Zeitachse);
    // For example 300 runs through Zeitachse300Click, which checks its item, writes 300 back and
    // resets the graphics; a stored 450 only sets the length and leaves every item unchecked.
    if (length == 600 || length == 300 || length == 180)
        SetTimeAxis(length);
    else
        charts_.SetTimeAxisLength(length);

    session_.Loop().Speed = settings_.Read(Settings::Intervall);
    customPlantMenu_.LoadSettings();

    // The stored int is a BGR colour; only one that differs from the current white is applied and
    // recolours the panels.
    const auto bgr = static_cast<std::uint32_t>(settings_.Read(Settings::Hintergrundfarbe));
    if (bgr != charts_.BackColor()) {
        ApplyBackColor(bgr);
        SetPanelColors();
    }

    const bool inColour = settings_.Read(Settings::Druckausgabe);
    if (inColour != outputMenu_.PrintInColor())
        outputMenu_.SetInColor(inColour);
}

void TKavlonMain::closeEvent(QCloseEvent *event)
{
    // closed_ keeps FormClose to a single run, also when close events repeat.
    if (!closed_)
        FormClose();
    event->accept();
}

void TKavlonMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // damageTold_ makes the message appear at most once, on the first show.
    if (!damageTold_ && settings_.Damaged()) {
        damageTold_ = true;
        // After the window is on screen, so that the message sits over it.
        QTimer::singleShot(0, this, &TKavlonMain::TellOfDamagedSettings);
    }
}

void TKavlonMain::TellOfDamagedSettings()
{
    const auto &damaged = settings_.Damaged();
    // Damaged() is asked again, since this runs later from the event loop.
    if (!damaged)
        return;
    // An empty keptAs means the damaged file could not be set aside, so this session saves
    // nothing.
    const QString text =
        damaged->keptAs.isEmpty()
            ? QStringLiteral("Die Einstellungsdatei \u201E%1\u201C ist besch\u00E4digt und konnte "
                             "nicht beiseitegelegt werden. Kavlon 2 speichert die Einstellungen "
                             "in dieser Sitzung nicht.")
                  .arg(QDir::toNativeSeparators(damaged->location))
            : QStringLiteral("Die Einstellungsdatei war besch\u00E4digt und wurde als "
                             "\u201E%1\u201C beiseitegelegt. Kavlon 2 speichert die "
                             "Einstellungen ab jetzt in einer neuen Datei.")
                  .arg(QDir::toNativeSeparators(damaged->keptAs));
    // Not modal: the operator reads it while the window is already usable.
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Kavlon 2"), text,
                                QMessageBox::Ok, this);
    // The box deletes itself when closed; its object name lets it be found by name.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("DamagedSettingsMessage"));
    box->setModal(false);
    box->show();
}

void TKavlonMain::FormClose()
{
    // Set first, so that a later closeEvent does not run this again.
    closed_ = true;
    keyPreview_.Stop();
    // The Quit command closes the help viewer if one is open.
    CallHelp(HelpCommand::Quit, 0);
    // Later resizes then do nothing.
    curvesExist_ = false;
    evaluationMenu_.Close();
    // The evaluation menu loses its store before the settings close.
    evaluationMenu_.SetStore(nullptr);
    experimentMenu_.Close();
    CloseSettings();
    timer_.stop();
    // Cuts ActionOnTimer off from the timer, so no tick reaches the closed window.
    disconnect(&timer_, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------
// Layout

void TKavlonMain::FormResize()
{
    // Nothing is laid out before FormCreate or after FormClose.
    if (!curvesExist_)
        return;
    const int cw = controls_.ClientArea->width();
    const int ch = controls_.ClientArea->height();

    // Integer division truncates toward zero, as the layout rules expect.
    controls_.ControlPanel->move((cw - layout::ControlPanelWidth) / 2,
                                 ch - layout::ControlPanelHeight - 8);

    // Each chart panel leaves 8 pixels at either side.
    const int width = cw - 16;
    // Two title panels, the control panel, the tool bar and 8 pixels are taken from the client
    // height; each chart gets half the rest less 8 pixels.
    const int h = (ch - layout::TitlePanelHeight - layout::TitlePanelHeight
                   - layout::ControlPanelHeight - layout::ToolBarHeight - 8)
                      / 2
                  - 8;
    // A window smaller than the fixed parts gives zero or negative sizes; the
    // widgets then shrink to nothing and come back when the window grows.
    auto atLeast0 = [](int v) { return v < 0 ? 0 : v; };
    // The image sits ImageInset inside its panel on each side; atLeast0 turns, say, -3 into 0.
    const int imageWidth = atLeast0(width - 2 * ImageInset);
    const int imageHeight = atLeast0(h - 2 * ImageInset);

    // The Regler panels keep their current y; only x, width and height follow the window.
    controls_.ReglerLabelPanel->setGeometry(layout::PanelLeft, controls_.ReglerLabelPanel->y(),
                                            atLeast0(width), layout::TitlePanelHeight);
    controls_.ReglerPanel->setGeometry(layout::PanelLeft, controls_.ReglerPanel->y(),
                                       atLeast0(width), atLeast0(h));
    controls_.ReglerImage->setGeometry(ImageInset, ImageInset, imageWidth, imageHeight);

    // The plant title sits below the tool bar, the Regler title, the Regler chart and an 8-pixel
    // gap.
    const int plantTitleTop = layout::ToolBarHeight + layout::TitlePanelHeight + h + 8;
    controls_.RegelstreckeLabelPanel->setGeometry(layout::PanelLeft, plantTitleTop, atLeast0(width),
                                                  layout::TitlePanelHeight);
    controls_.RegelstreckePanel->setGeometry(
        layout::PanelLeft, plantTitleTop + layout::TitlePanelHeight, atLeast0(width), atLeast0(h));
    controls_.RegelstreckeImage->setGeometry(ImageInset, ImageInset, imageWidth, imageHeight);

    // Runs only after both views have their new sizes.
    ResetGraphics();
}

// ---------------------------------------------------------------------------
// Charts

void TKavlonMain::Restarted(const LoopState &s)
{
    SetTimerPeriod(ResetTimerPeriod);
    // The image size is taken from the Regler view alone; FormResize gives both views the same
    // size.
    charts_.SetImageSize(controls_.ReglerImage->width(), controls_.ReglerImage->height());
    charts_.SetPixelRatio(controls_.ReglerImage->DisplayRatio());
    charts_.ResetCharts(s);
    evaluation_.StartFromRest(s);
    tuningMenu_.Restarted();
    RepaintCharts();
    evaluationMenu_.Refresh();
    experimentMenu_.LoopRestarted();
    customPlantMenu_.LoopRestarted();
}

// Label and chart panels take the background; only the label panels have a caption colour.
void TKavlonMain::SetPanelColors()
{
    const QColor back = ColorOf(charts_.BackColor());
    const QColor fore = ColorOf(charts_.ForeColor());
    controls_.ReglerLabelPanel->SetColor(back);
    controls_.ReglerLabelPanel->SetCaptionColor(fore);
    controls_.ReglerPanel->SetColor(back);
    controls_.RegelstreckeLabelPanel->SetColor(back);
    controls_.RegelstreckeLabelPanel->SetCaptionColor(fore);
    controls_.RegelstreckePanel->SetColor(back);
}

void TKavlonMain::ApplyBackColor(std::uint32_t bgr)
{
    // The charts set the foreground and the trace colours with the background.
    charts_.SetBackColor(bgr);
    // The item names the colour the click will switch to: on white it offers black.
    controls_.BackgroundColor->setText(charts_.BackColor() == White
                                           ? QStringLiteral("&Hintergrundfarbe schwarz")
                                           : QStringLiteral("&Hintergrundfarbe weiss"));
}

void TKavlonMain::RepaintCharts()
{
    // update() schedules a repaint; the views paint later from the event loop.
    controls_.ReglerImage->update();
    controls_.RegelstreckeImage->update();
}

// ---------------------------------------------------------------------------
// The tick

void TKavlonMain::ActionOnTimer()
{
    // The session ticks first, so the menus and read-outs below see the new state.
    session_.Tick();
    tuningMenu_.AfterTick();
    measuredMenu_.AfterTick();

    const LoopState &loop = session_.Loop();
    // The speed is read back from its read-out, which always shows Speed.
    bool ok = false;
    // An unreadable or out-of-range entry falls back to the session's speed passed through
    // SanitiseSpeed.
    int speed = QLocale().toInt(controls_.Interval->text(), &ok);
    if (!ok || speed < MinSpeed || speed > MaxSpeed)
        speed = SanitiseSpeed(loop.Speed);
    // Runs every tick, but SetTimerPeriod changes the timer only when the period differs.
    SetTimerPeriod(TimerPeriod(speed));

    // x is shown with one decimal, y as a whole number.
    controls_.Istwert->setText(FormatFixed(loop.x, 1));
    controls_.Stellgroesse->setText(FormatFixed(loop.y, 0));
    RepaintCharts();
    evaluationMenu_.Refresh();
    // The experiment's changes due after this second.
    experimentMenu_.AfterTick(loop.TickCount);
}

void TKavlonMain::Ticked(const LoopState &s)
{
    // Each tick's state goes to the charts and to the evaluation.
    charts_.Record(s);
    evaluation_.Sample(s);
}

void TKavlonMain::Changed(const LoopState &before, const LoopState &after)
{
    // ShowMode runs only when hand mode flips.
    if (before.HandMode != after.HandMode)
        ShowMode();
    evaluation_.OperatorChanged(after);
    tuningMenu_.LoopChanged();
    evaluationMenu_.Refresh();
}

void TKavlonMain::SwitchesMoved(const SwitchPositions &switches)
{
    // The radio pairs show the session's switches; moving them here is no
    // click of the operator's.
    auto show = [](QRadioButton *onButton, QRadioButton *offButton, bool on) {
        // A pair already showing the wanted side is left alone.
        QRadioButton *shown = on ? onButton : offButton;
        if (shown->isChecked())
            return;
        // The blockers keep both buttons from emitting signals while the pair changes.
        const QSignalBlocker quietOn(onButton);
        const QSignalBlocker quietOff(offButton);
        shown->setChecked(true);
    };
    show(controls_.HandButton, controls_.ReglerButton, switches.hand);
    show(controls_.ARWUOnButton, controls_.ARWUOffButton, switches.arwu);
    show(controls_.OptionOnButton, controls_.OptionOffButton, switches.option);
}

void TKavlonMain::Applied(const ScheduledEvent &e)
{
    using K = ScheduledEvent::Kind;
    // Reset events put no mark on the charts.
    if (e.kind == K::reset)
        return;
    // A stop event goes through StartStopClick so the buttons and caption follow the timer.
    if (e.kind == K::stop && Running())
        StartStopClick();
    // Marks the next tick on the running time scales ("w=300").
    charts_.MarkNextTick(EventMarkText(e));
}

void TKavlonMain::SetTimerPeriod(int ms)
{
    // Setting the period restarts a running timer; an unchanged period must not.
    if (timer_.interval() != ms)
        timer_.setInterval(ms);
}

// ---------------------------------------------------------------------------
// Run state, keys

void TKavlonMain::StartStopClick()
{
    // Toggles: a running loop stops and offers Start, a stopped one starts and offers Stop.
    const bool running = timer_.isActive();
    controls_.StartStop->setText(running ? QStringLiteral("&Start") : QStringLiteral("&Stop"));
    // Each button's state is flipped, not set, so Start and Stop must begin in opposite states.
    controls_.StartButton->setEnabled(!controls_.StartButton->isEnabled());
    controls_.StopButton->setEnabled(!controls_.StopButton->isEnabled());
    if (running)
        timer_.stop();
    else
        timer_.start();
}

void TKavlonMain::ResetClick() { ResetGraphics(); }

void TKavlonMain::ExitButtonClick() { close(); }

void TKavlonMain::FormKeyPress(QChar key)
{
    // 32 is space, 27 is Escape.
    if (key == QChar(32))
        StartStopClick();
    else if (key == QChar(27))
        ResetClick();
}

// ---------------------------------------------------------------------------
// Spin controls

void TKavlonMain::WriteParameterReadOut(QLineEdit *readOut, Real value)
{
    // Uses the current locale's decimal point, as FormCreate does.
    readOut->setText(ParameterReadoutText(value, QLocale().decimalPoint()));
    // A value off the spin grid (Kr_krit of "Schwingversuch") has more digits
    // than the field shows: its leading ones are the ones to read.
    readOut->setCursorPosition(0);
}

void TKavlonMain::StepValue(SpinValue which, SpinDirection direction)
{
    // SpinDirection::Right passes true to the session.
    session_.StepValue(which, direction == SpinDirection::Right);
}

void TKavlonMain::SollwertUpDownClick(SpinDirection d) { StepValue(SpinValue::w, d); }
void TKavlonMain::StoergroesseUpDownClick(SpinDirection d) { StepValue(SpinValue::Z, d); }
void TKavlonMain::StellgroesseUpDownClick(SpinDirection d) { StepValue(SpinValue::y, d); }
void TKavlonMain::NachstellzeitUpDownClick(SpinDirection d) { StepValue(SpinValue::Tn, d); }
void TKavlonMain::VerstaerkungUpDownClick(SpinDirection d) { StepValue(SpinValue::Kr, d); }
void TKavlonMain::VorhaltezeitUpDownClick(SpinDirection d) { StepValue(SpinValue::Tv, d); }

void TKavlonMain::SpeedUpDownClick(SpinDirection direction)
{
    // Written at every click, also when the value did not change.
    SetSpeed(SpeedStep(session_.Loop().Speed, direction == SpinDirection::Right));
}

void TKavlonMain::SetSpeed(int speed)
{
    // The read-out and the stored value are read back from the session, not taken from the
    // argument.
    session_.SetSpeed(speed);
    controls_.Interval->setText(QString::number(session_.Loop().Speed));
    settings_.Write(Settings::Intervall, session_.Loop().Speed);
}

void TKavlonMain::ValueSet(SpinValue which)
{
    const LoopState &loop = session_.Loop();
    const QString point = QLocale().decimalPoint();
    // Only the read-out of the value that changed is rewritten.
    switch (which) {
    case SpinValue::w: controls_.Sollwert->setText(GeneralNumberText(loop.w, point)); break;
    case SpinValue::Z: controls_.Stoergroesse->setText(GeneralNumberText(loop.Z, point)); break;
    // y keeps its fraction; only the read-out is rounded.
    case SpinValue::y: controls_.Stellgroesse->setText(FormatFixed(loop.y, 0)); break;
    case SpinValue::Tn: WriteParameterReadOut(controls_.Nachstellzeit, loop.Tn); break;
    case SpinValue::Kr: WriteParameterReadOut(controls_.Verstaerkung, loop.Kr); break;
    case SpinValue::Tv: WriteParameterReadOut(controls_.Vorhaltezeit, loop.Tv); break;
    }
    // The controller title lists Kr, Tn and Tv, so it changes with them.
    if (!loop.HandMode) // in manual mode the title stays "Handregelung"
        UpdateControllerCaption();
}

// ---------------------------------------------------------------------------
// Titles, modes, options

void TKavlonMain::UpdateControllerCaption()
{
    const LoopState &loop = session_.Loop();
    controls_.ReglerLabelPanel->SetCaption(ControllerTitleText(loop.Kr, loop.Tn, loop.Tv));
}

void TKavlonMain::UpdatePlantCaption()
{
    const LoopState &loop = session_.Loop();
    // An empty title leaves the current caption as it was.
    const std::string title = PlantTitleOf(loop.PlantIndex, loop.Custom);
    if (!title.empty())
        controls_.RegelstreckeLabelPanel->SetCaption(Text(title));
}

void TKavlonMain::ShowMode()
{
    const bool controllerOn = !session_.Loop().HandMode;
    // Hand controls and controller controls are always enabled opposite to each other.
    SetEnabled(controls_.HandModeControls, !controllerOn);
    SetEnabled(controls_.ControllerModeControls, controllerOn);
    if (controllerOn)
        UpdateControllerCaption();
    else
        controls_.ReglerLabelPanel->SetCaption(HandModeTitleText());
    // Whether the option can be used depends on the loop state, so it is checked on each mode
    // change.
    EnableOption(OptionEnabledFor(session_.Loop()));
}

void TKavlonMain::EnableOption(bool on) { SetEnabled(controls_.OptionControls, on); }

// The buttons only set the session's switches; the window follows through the session's callbacks.
void TKavlonMain::ReglerButtonClick() { session_.SetHandMode(false); }
void TKavlonMain::HandButtonClick() { session_.SetHandMode(true); }
void TKavlonMain::ARWUOnButtonClick() { session_.SetArwu(true); }
void TKavlonMain::ARWUOffButtonClick() { session_.SetArwu(false); }
void TKavlonMain::OptionOnButtonClick() { session_.SetOption(true); }
void TKavlonMain::OptionOffButtonClick() { session_.SetOption(false); }

// ---------------------------------------------------------------------------
// Plants

void TKavlonMain::SelectPlant(int index, const QString &optionText, QToolButton *plantButton,
                              QAction *plantMenuItem)
{
    // A new plant leaves the loop stopped: caption, buttons and timer are all set to that state.
    controls_.StartStop->setText(QStringLiteral("&Start"));
    // There is no checked item before the first call.
    if (checkedPlantItem_)
        checkedPlantItem_->setChecked(false);
    checkedPlantItem_ = plantMenuItem;
    checkedPlantItem_->setChecked(true);
    // A null plantButton means a plant without a tool button; every tool button is then released.
    if (plantButton) {
        plantButton->setChecked(true);
    } else {
        // An exclusive group keeps one button down: it lets go for a moment.
        for (QToolButton *b : controls_.PlantButtons)
            if (b->isChecked()) {
                QButtonGroup *group = b->group();
                // An exclusive group refuses to uncheck its checked button, so exclusivity is off
                // just while it is released.
                group->setExclusive(false);
                b->setChecked(false);
                group->setExclusive(true);
            }
    }
    controls_.StartButton->setEnabled(true);
    controls_.StopButton->setEnabled(false);
    timer_.stop();
    controls_.OptionLabel->setText(optionText);
    plantHelpContext_ = plantMenuItem->property(HelpContextProperty).toInt();
    // The session changes plant before the caption and option state are read from it.
    session_.ChoosePlant(index);
    UpdatePlantCaption();
    EnableOption(OptionEnabledFor(session_.Loop()));
}

void TKavlonMain::SelectPlantRow(int index)
{
    // Rows PlantInfoOf does not know are ignored.
    if (!PlantInfoOf(index))
        return;
    // A row past the tool buttons selects by menu item only; PlantItems must hold the row.
    const auto row = static_cast<std::size_t>(index);
    SelectPlant(index, Text(OptionLabel(OptionKindOf(index))),
                row < controls_.PlantButtons.size() ? controls_.PlantButtons[row] : nullptr,
                controls_.PlantItems[row]);
}

// Each menu command selects a fixed row, 0 to 6.
void TKavlonMain::PT3ProzessClick() { SelectPlantRow(0); }
void TKavlonMain::PT3TotzeitClick() { SelectPlantRow(1); }
void TKavlonMain::PT3TemperaturClick() { SelectPlantRow(2); }
void TKavlonMain::PT2ProzessClick() { SelectPlantRow(3); }
void TKavlonMain::PT2IntegralClick() { SelectPlantRow(4); }
void TKavlonMain::PT2TotzeitKompClick() { SelectPlantRow(5); }
void TKavlonMain::PT2Totzeit80KompClick() { SelectPlantRow(6); }

// ---------------------------------------------------------------------------
// Preferences

void TKavlonMain::SetTimeAxis(int length)
{
    // Other lengths do nothing here.
    if (length == 600)
        Zeitachse600Click();
    else if (length == 300)
        Zeitachse300Click();
    else if (length == 180)
        Zeitachse180Click();
}

// Sets the length, stores it, checks the item and restarts the graphics in that order.
void TKavlonMain::TimeAxisCommand(int length, QAction *item)
{
    charts_.SetTimeAxisLength(length);
    settings_.Write(Settings::Zeitachse, length);
    item->setChecked(true);
    ResetGraphics();
}

void TKavlonMain::Zeitachse600Click() { TimeAxisCommand(600, controls_.Zeitachse600); }
void TKavlonMain::Zeitachse300Click() { TimeAxisCommand(300, controls_.Zeitachse300); }
void TKavlonMain::Zeitachse180Click() { TimeAxisCommand(180, controls_.Zeitachse180); }

void TKavlonMain::BackgroundColorClick()
{
    // The colour toggles between white and black and is stored as an int.
    ApplyBackColor(charts_.BackColor() == White ? Black : White);
    settings_.Write(Settings::Hintergrundfarbe, static_cast<int>(charts_.BackColor()));
    SetPanelColors();
    ResetGraphics();
}

void TKavlonMain::ShowOutputFailure(const QString &message)
{
    // Not modal to the loop: the simulation keeps running behind the message.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kavlon 2"), message,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("OutputFailureMessage"));
    // open() returns at once; the box deletes itself when closed.
    box->open();
}

void TKavlonMain::AboutItClick()
{
    // The dialog made at program start, shown modally on this window's
    // screen: the window waits here until the operator closes it. It is no
    // transient of this window: some window managers (openbox) iconify a
    // transient's whole family with it.
    if (TAboutBox *box = TAboutBox::Current()) {
        // The dialog is moved to this window's screen before exec() blocks until it closes.
        box->setScreen(screen());
        box->exec();
    }
}

// ---------------------------------------------------------------------------
// Help

void TKavlonMain::CallHelp(HelpCommand command, int number)
{
    // A viewer that opens keeps clear of both charts' newest data.
    HelpViewer::Call(this, helpFilePath_, command, number, ChartsOnScreen(controls_));
}

// The window's general help topic has its own fixed context.
void TKavlonMain::GeneralHelpClick() { CallHelp(HelpCommand::Context, layout::WindowHelpContext); }

void TKavlonMain::HelpOnControllerClick()
{
    // In hand mode there is no controller help; the call does nothing.
    if (!session_.Loop().HandMode)
        CallHelp(HelpCommand::Context,
                 controls_.ReglerLabelPanel->property(HelpContextProperty).toInt());
}

// plantHelpContext_ is set in FormCreate and on each plant change.
void TKavlonMain::HelpOnCourseClick() { CallHelp(HelpCommand::Context, plantHelpContext_); }
void TKavlonMain::HelpOnEvaluationClick()
{
    CallHelp(HelpCommand::Context, layout::EvaluationHelpContext);
}

void TKavlonMain::HelpOnTuningClick() { CallHelp(HelpCommand::Context, layout::TuningHelpContext); }

// The help-on-help and finder commands need no context number, so 0 is passed.
void TKavlonMain::HelpOnHelpClick() { CallHelp(HelpCommand::HelpOnHelp, 0); }
void TKavlonMain::HelpIndexClick() { CallHelp(HelpCommand::Finder, 0); }

void TKavlonMain::ReglerLabelPanelMouseDown(Qt::MouseButton button)
{
    // Only the right button opens help; other buttons are ignored.
    if (button == Qt::RightButton)
        HelpOnControllerClick();
}

void TKavlonMain::RegelstreckeLabelPanelMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        HelpOnCourseClick();
}

} // namespace kavlon
