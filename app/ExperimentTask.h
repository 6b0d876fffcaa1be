#pragma once

#include <QWidget>

class QTextBrowser;

namespace kavlon {

struct Experiment;

// The pupils' sheet of a loaded experiment: its title, the task and the
// changes that will happen by themselves, in a window of its own above the
// main window (never modal), so that the task can be read while the charts
// run. Esc closes it.
class ExperimentTaskWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExperimentTaskWindow(QWidget *owner);

    // Shows `experiment` from `fileName` (the name only). A sheet that was
    // not open opens as the help does, clear of `keepClear` (the charts'
    // newest data, in screen coordinates).
    void ShowExperiment(const Experiment &experiment, const QString &fileName,
                        const QRect &keepClear = QRect());
    // The text as shown, for the tests.
    QString Text() const;

private:
    QTextBrowser *text_;
};

} // namespace kavlon
