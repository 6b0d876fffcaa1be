/*
 * Builds one spin box per entry of CustomValues, each placed in the plant group or the model group
 * by the entry's model flag, beside a preview of the step response. Every change of a box runs its
 * valueChanged handler. The handler takes the box's former grid value from shown_, lets model
 * values whose twin was edited follow it, and has Refresh recompute the preview from Values().
 * SetValues raises setting_ around its writes, so a given set of values is taken as it stands.
 * boxes_ and shown_ are both indexed by the CustomValue's number.
 */
#include "app/CustomPlantDialog.h"

#include "charts/NumberText.h"
#include "app/DialogTexts.h"
#include "app/StepPreview.h"
#include "engine/PlantTable.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kavlon {

namespace {

QString Utf8(std::string_view text)
{
    // The size is passed because a string_view need not end in a null character; the cast fits it
    // to the qsizetype QString expects.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A box's value on its value's grid: tenths for the gain, whole seconds for
// the rest, as the experiment reader and kavlon-sim take them.
Real OnGrid(const SpinRange &r, double shown)
{
    // lrint rounds in the current rounding mode, which is to nearest by default: with tenths 1.26
    // becomes lrint(12.6) = 13, then 1.3; without tenths 7.6 becomes 8.
    return r.tenths ? static_cast<Real>(std::lrint(shown * 10)) / 10
                    : static_cast<Real>(std::lrint(shown));
}

} // namespace

CustomPlantDialog::CustomPlantDialog(const CustomPlantParameters &start, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomPlantDialog"));
    setWindowTitle(Utf8(CustomPlantInfo.title));

    auto *plantGroup = new QGroupBox(Utf8(CustomPlantGroupTitle), this);
    auto *plantForm = new QFormLayout(plantGroup);
    modelGroup_ = new QGroupBox(Utf8(CustomModelGroupTitle).arg(Utf8(OptionLabel(CustomPlantInfo.option))),
                                this);
    modelGroup_->setObjectName(QStringLiteral("ModelGroup"));
    auto *modelForm = new QFormLayout(modelGroup_);
    auto *modelNote = new QLabel(Utf8(CustomModelNote), modelGroup_);
    modelNote->setWordWrap(true);
    modelForm->addRow(modelNote);

    for (const CustomValueInfo &info : CustomValues) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(Utf8(info.key));
        box->setDecimals(info.range.tenths ? 1 : 0);
        box->setRange(static_cast<double>(info.range.lo), static_cast<double>(info.range.hi));
        box->setSingleStep(static_cast<double>(info.range.step));
        box->setAlignment(Qt::AlignRight);
        const auto i = static_cast<std::size_t>(info.which);
        boxes_[i] = box;
        (info.model ? modelForm : plantForm)->addRow(Utf8(info.caption), box);
        // before is read from shown_ ahead of its update, so ValueEdited learns what the box held
        // before this change; shown_ then holds the new grid value.
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, i, which = info.which] {
            const Real before = shown_[i];
            shown_[i] = OnGrid(InfoOf(which).range, boxes_[i]->value());
            if (!setting_)
                ValueEdited(which, before);
            // Refresh runs even while SetValues fills the boxes, so the preview and the model
            // group's enabled state follow each write.
            Refresh();
        });
    }

    auto *previewTitle =
        new QLabel(Utf8(CustomPreviewTitle)
                       .arg(FormatFixed(CustomPreviewY, 0))
                       .arg(CustomPreviewSeconds),
                   this);
    previewTitle->setWordWrap(true);
    chart_ = new StepPreview(this);
    chart_->setObjectName(QStringLiteral("StepPreview"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Utf8(OkText));
    buttons->button(QDialogButtonBox::Cancel)->setText(Utf8(CancelText));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *values = new QVBoxLayout;
    values->addWidget(plantGroup);
    values->addWidget(modelGroup_);
    values->addStretch();
    auto *preview = new QVBoxLayout;
    preview->addWidget(previewTitle);
    preview->addWidget(chart_, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(values);
    columns->addLayout(preview, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // Run last: Refresh needs modelGroup_ and chart_, which exist only from here on.
    SetValues(start);
}

QDoubleSpinBox *CustomPlantDialog::Box(CustomValue which) const
{
    return boxes_[static_cast<std::size_t>(which)];
}

CustomPlantParameters CustomPlantDialog::Values() const
{
    CustomPlantParameters p;
    for (const CustomValueInfo &info : CustomValues)
        ValueOf(p, info.which) = OnGrid(info.range, Box(info.which)->value());
    return p;
}

void CustomPlantDialog::SetValues(const CustomPlantParameters &p)
{
    setting_ = true;
    for (const CustomValueInfo &info : CustomValues)
        Box(info.which)->setValue(static_cast<double>(ValueOf(p, info.which)));
    setting_ = false;
    // Needed even after the writes: setValue with a box's current value emits no valueChanged, so
    // when start equals what the boxes already hold, no handler would have drawn the preview.
    Refresh();
}

void CustomPlantDialog::ValueEdited(CustomValue which, Real before)
{
    // A model value follows only while its grid value still equals the edited value's former one.
    // Example: plant and model both at 5, plant set to 6: before is 5 and the model shows 5, so
    // the model becomes 6; a model at 4 stays. The which check keeps a value from following
    // itself.
    for (const CustomValueInfo &info : CustomValues)
        if (info.model && info.plantTwin == which && info.which != which
            && OnGrid(info.range, Box(info.which)->value()) == before)
            Box(info.which)->setValue(Box(which)->value());
}

void CustomPlantDialog::Refresh()
{
    const CustomPlantParameters p = Values();
    // The model group is usable only while Tt is above zero.
    modelGroup_->setEnabled(p.Tt > 0);
    // Sized before CustomPlantStepResponse fills it, one sample per second of the preview;
    // repeated refreshes keep the vector's storage.
    preview_.resize(CustomPreviewSeconds);
    CustomPlantStepResponse(p, CustomPreviewY, preview_);
    chart_->SetSamples(preview_);
}

} // namespace kavlon
