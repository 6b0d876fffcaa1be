#pragma once

class QString;
class QWidget;

namespace kavlon {

class Evaluation;
class LiveCharts;

// What the menus may ask of the main window besides the loop session: its
// charts and their repaint, the run's timer, the window's own preferences
// and a parent for their dialogs. The menus reach the loop through the
// session and nothing else of the window.
class WindowServices {
public:
    // The parent of the menus' dialogs and messages.
    virtual QWidget *DialogParent() = 0;

    virtual const LiveCharts &Charts() const = 0;
    // The cursors, step figures and reference over the charts.
    virtual const Evaluation &ChartEvaluation() const = 0;
    virtual void RepaintCharts() = 0;

    // The simulation timer: whether it runs, and start or stop it as the
    // "Start"/"Stop" command does.
    virtual bool Running() const = 0;
    virtual void StartStopClick() = 0;

    // The plant, the time axis and the speed as their own commands set them,
    // with the window's buttons, menu items and stored preferences.
    virtual void SelectPlantRow(int index) = 0;
    virtual void SetTimeAxis(int length) = 0;
    virtual void SetSpeed(int speed) = 0;

    // Tells the operator in German that saving or printing failed.
    virtual void ShowOutputFailure(const QString &message) = 0;

protected:
    ~WindowServices() = default;
};

} // namespace kavlon
