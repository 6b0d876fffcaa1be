#pragma once

#include "engine/CustomPlant.h"
#include "engine/LoopState.h"

#include <QDialog>

#include <array>
#include <vector>

class QDoubleSpinBox;
class QGroupBox;

namespace kavlon {

class StepPreview;

// "Eigene Strecke…": one spin box per value of the custom plant's value
// table (its caption, range and step), the compensation model's values in a
// group of their own that is usable only with a dead time, and the plant's
// step response alone, redrawn at every change. While a model value equals
// its plant twin it follows the twin, so that the model stays exact until
// the teacher detunes it. OK / Abbrechen; what OK does is its owner's.
class CustomPlantDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomPlantDialog(const CustomPlantParameters &start, QWidget *parent = nullptr);

    // The values as the spin boxes show them, on the table's grid.
    CustomPlantParameters Values() const;
    void SetValues(const CustomPlantParameters &p);

    QDoubleSpinBox *Box(CustomValue which) const;
    QGroupBox *ModelGroup() const { return modelGroup_; }
    // x after each second of the preview's run.
    const std::vector<Real> &Preview() const { return preview_; }

private:
    void ValueEdited(CustomValue which, Real before);
    void Refresh();

    std::array<QDoubleSpinBox *, CustomValueCount> boxes_{};
    std::array<Real, CustomValueCount> shown_{}; // each box's value before an edit
    QGroupBox *modelGroup_ = nullptr;
    StepPreview *chart_ = nullptr;
    std::vector<Real> preview_;
    bool setting_ = false;
};

} // namespace kavlon
