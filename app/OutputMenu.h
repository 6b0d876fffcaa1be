#pragma once

#include <QString>

#include <memory>

class QPrinter;
class QTimer;

namespace kavlon {

class LoopSession;
class SettingsStore;
class WindowServices;
struct ExportInputs;
struct MainFormControls;

// The menu "Ausgabe" and the print button: the clipboard picture, the
// printed page, the printer set-up and the choice of colour or black and
// white for both. One printer serves the whole session, so that the printer
// set-up applies to the next print.
class OutputMenu {
public:
    OutputMenu(const LoopSession &session, WindowServices &window, SettingsStore &settings,
               QTimer &timer);
    ~OutputMenu();
    OutputMenu(const OutputMenu &) = delete;
    OutputMenu &operator=(const OutputMenu &) = delete;

    // Once the window is built: the items and the print button run these
    // commands, and the export reads the read-outs and titles they show.
    void Attach(const MainFormControls &controls);

    void CopyCommand();
    void PrintCommand();
    void PrinterSetupCommand();
    // Switches between colour and black and white and stores the choice.
    void ColorCommand();

    bool PrintInColor() const { return inColor_; }
    // Sets the choice and the item's caption, which names the other choice.
    void SetInColor(bool on);
    // The session's printer, once a print or the printer set-up made it.
    const QPrinter *Printer() const { return printer_.get(); }

private:
    // What the print and clipboard export read of the window.
    ExportInputs State() const;
    QPrinter &SessionPrinter();

    const LoopSession &session_;
    WindowServices &window_;
    SettingsStore &settings_;
    QTimer &timer_;
    const MainFormControls *controls_ = nullptr;
    bool inColor_ = true;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace kavlon
