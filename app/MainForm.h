#pragma once

#include "analysis/CsvWriter.h"
#include "analysis/MeasuredRun.h"
#include "app/CustomPlantMenu.h"
#include "app/EvaluationMenu.h"
#include "app/ExperimentMenu.h"
#include "app/FrequencyMenu.h"
#include "app/KeyPreview.h"
#include "app/MainFormControls.h"
#include "app/MeasuredDataMenu.h"
#include "app/OutputMenu.h"
#include "app/Settings.h"
#include "app/SpinArrows.h"
#include "app/TuningMenu.h"
#include "app/WindowPlacement.h"
#include "app/WindowServices.h"
#include "charts/Evaluation.h"
#include "charts/LiveCharts.h"
#include "engine/LoopState.h"
#include "engine/OperatorValues.h"
#include "session/LoopSession.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QLineEdit;
class QPrinter;
class QToolButton;

namespace kavlon {

enum class HelpCommand : unsigned;

// The main window: owns the loop session, the live charts, the simulation
// timer, the settings store and the help file path, and shows the session's
// loop. BuildMainForm makes the controls and menu from the layout tables and
// wires the classic commands to the handlers below; the menus "Auswertung"
// and "Versuch" connect their own. KeyPreview brings space and Escape to
// FormKeyPress; FormResize fits the charts to the window. The radio buttons,
// read-outs and titles show what the session holds; they hold nothing.
class TKavlonMain : public QMainWindow, public WindowServices, private LoopListener {
    Q_OBJECT
public:
    explicit TKavlonMain(QWidget *parent = nullptr);
    ~TKavlonMain() override;

    // The one loop, as every command changes it.
    LoopSession &Session() { return session_; }
    // Tests and benchmarks set values behind the operator's back here.
    LoopState &Loop() { return session_.Loop(); }
    const LoopState &Loop() const { return session_.Loop(); }
    const LiveCharts &Charts() const override { return charts_; }
    // The cursors, step figures and reference over the charts.
    const Evaluation &ChartEvaluation() const override { return evaluation_; }
    const EvaluationMenu &EvaluationCommands() const { return evaluationMenu_; }
    // Every tick of the current run, with the operator's and the
    // experiment's changes noted before the tick they act on.
    MeasuredRun &Measured() { return session_.Measured(); }
    const MeasuredRun &Measured() const { return session_.Measured(); }
    // The German form's text block for the recording as it stands.
    CsvTitle MeasuredTitle() const { return measuredMenu_.Title(); }
    // Writes the recording to `path`; on failure tells the operator in German
    // and keeps the recording. Returns whether the file was written.
    bool SaveMeasuredData(const QString &path, CsvForm form)
    {
        return measuredMenu_.Save(path, form);
    }
    // The experiment files: loading, the changes at their seconds, saving.
    ExperimentMenu &ExperimentCommands() { return experimentMenu_; }
    QTimer &SimulationTimer() { return timer_; }
    bool Running() const override { return timer_.isActive(); }
    bool PrintInColor() const { return outputMenu_.PrintInColor(); }
    int PlantHelpContext() const { return plantHelpContext_; }
    QString HelpFilePath() const { return helpFilePath_; }
    const SettingsStore &Store() const { return settings_; }
    QWidget *ClientArea() const { return controls_.ClientArea; }
    // The session's printer, once a print or the printer set-up made it.
    const QPrinter *Printer() const { return outputMenu_.Printer(); }
    const TuningMenu &TuningCommands() const { return tuningMenu_; }
    const FrequencyMenu &FrequencyCommands() const { return frequencyMenu_; }
    // "Eigene Strecke…": its dialog and what OK does.
    CustomPlantMenu &CustomPlantCommands() { return customPlantMenu_; }

    // What the menus ask of the window.
    QWidget *DialogParent() override { return this; }
    void RepaintCharts() override;
    void SelectPlantRow(int index) override;
    void SetTimeAxis(int length) override;
    // The computation speed (1..100), its read-out and the stored preference.
    void SetSpeed(int speed) override;
    void ShowOutputFailure(const QString &message) override;

public slots:
    // The simulation tick.
    void ActionOnTimer();

    void StartStopClick() override;
    void ResetClick();
    void ExitButtonClick();

    void SollwertUpDownClick(kavlon::SpinDirection direction);
    void StoergroesseUpDownClick(kavlon::SpinDirection direction);
    void StellgroesseUpDownClick(kavlon::SpinDirection direction);
    void NachstellzeitUpDownClick(kavlon::SpinDirection direction);
    void VerstaerkungUpDownClick(kavlon::SpinDirection direction);
    void VorhaltezeitUpDownClick(kavlon::SpinDirection direction);
    void SpeedUpDownClick(kavlon::SpinDirection direction);

    void ReglerButtonClick();
    void HandButtonClick();
    void ARWUOnButtonClick();
    void ARWUOffButtonClick();
    void OptionOnButtonClick();
    void OptionOffButtonClick();

    void PT3ProzessClick();
    void PT3TotzeitClick();
    void PT3TemperaturClick();
    void PT2ProzessClick();
    void PT2IntegralClick();
    void PT2TotzeitKompClick();
    void PT2Totzeit80KompClick();

    void Zeitachse600Click();
    void Zeitachse300Click();
    void Zeitachse180Click();
    void BackgroundColorClick();

    // The information dialog.
    void AboutItClick();

    void HelpOnEvaluationClick();
    void HelpOnTuningClick();

    void GeneralHelpClick();
    void HelpOnControllerClick();
    void HelpOnCourseClick();
    void HelpOnHelpClick();
    void HelpIndexClick();
    void ReglerLabelPanelMouseDown(Qt::MouseButton button);
    void RegelstreckeLabelPanelMouseDown(Qt::MouseButton button);

public:
    void FormResize();
    // The loop from rest (flags from the three switches), fresh charts and lists.
    void ResetGraphics() { session_.Reset(); }
    void SetPanelColors();
    void UpdateControllerCaption();
    void UpdatePlantCaption();
    void EnableOption(bool on);
    // plantButton null: a plant without a button (the custom plant), and
    // no plant button stays pressed.
    void SelectPlant(int index, const QString &optionText, QToolButton *plantButton,
                     QAction *plantMenuItem);
    // Sets one of the operator's values as a command would. The value must
    // lie in its range.
    void SetOperatorValue(SpinValue which, Real value) { session_.SetValue(which, value); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void LoadSettings();
    bool OpenSettings();
    void CloseSettings();
    void FormClose();
    // Space and Escape, seen before the focused control; never consumed.
    void FormKeyPress(QChar key);
    void ApplyBackColor(std::uint32_t bgr);
    void TimeAxisCommand(int length, QAction *item);
    void SetTimerPeriod(int ms);
    void CallHelp(HelpCommand command, int number);
    void WriteParameterReadOut(QLineEdit *readOut, Real value);
    // One click on the arrows of an operator value.
    void StepValue(SpinValue which, SpinDirection direction);
    // The controls of manual and controller mode and the titles they show.
    void ShowMode();

    // What the session tells the window.
    void Restarted(const LoopState &s) override;
    void Changed(const LoopState &before, const LoopState &after) override;
    void Ticked(const LoopState &s) override;
    void SwitchesMoved(const SwitchPositions &switches) override;
    void Applied(const ScheduledEvent &e) override;
    // The read-out of one operator value (and the controller's title with
    // Kr, Tn and Tv), written whenever a command sets it.
    void ValueSet(SpinValue which) override;

    // Once, after the window is first shown: what became of a settings file
    // the store could not read.
    void TellOfDamagedSettings();

    LoopSession session_;
    LiveCharts charts_;
    Evaluation evaluation_{session_.Recorder()};
    EvaluationMenu evaluationMenu_{evaluation_, charts_};
    TuningMenu tuningMenu_{session_, *this};
    ExperimentMenu experimentMenu_{session_, *this};
    QTimer timer_;
    SettingsStore settings_;
    MeasuredDataMenu measuredMenu_{session_, *this, settings_, experimentMenu_};
    OutputMenu outputMenu_{session_, *this, settings_, timer_};
    CustomPlantMenu customPlantMenu_{session_, *this, settings_};
    FrequencyMenu frequencyMenu_{session_, *this};
    bool settingsOpen_ = false;
    QString helpFilePath_ = QString::fromLatin1(HelpFileName);
    int plantHelpContext_ = 0; // the selected plant's topic
    bool curvesExist_ = false;
    bool closed_ = false;
    bool damageTold_ = false;
    KeyPreview keyPreview_;
    // Every other window opens on this window's screen, within its frame.
    ScreenFit screenFit_{this};

    // The controls the handlers work on, as BuildMainForm made them.
    MainFormControls controls_;
    QAction *checkedPlantItem_ = nullptr;

};

} // namespace kavlon
