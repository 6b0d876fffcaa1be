/*
 * Builds a non-modal dialog with a selectable figures label above a read-only table. Each Show
 * fills both from one identification and critical gain. The label gets the worded figures, and the
 * table gets one row per suggestion from StepResultRows, plus a button cell that passes that row
 * to the apply callback given at construction. A later Show replaces the rows kept in rows_.
 */
#include "app/StepResultDialog.h"

#include "charts/EvaluationText.h"
#include "charts/StepTestWords.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kavlon {

namespace {

// Built from data and size, so the view need not end in a null character.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QStringList StepResultDialog::ColumnTitles()
{
    QStringList titles;
    for (const std::string_view title : step_test_texts::Columns)
        titles << Utf8(title);
    return titles;
}

StepResultDialog::StepResultDialog(QWidget *owner, Apply apply)
    : QDialog(owner), apply_(std::move(apply))
{
    setWindowTitle(Utf8(step_test_texts::ResultTitle));
    auto *layout = new QVBoxLayout(this);
    figures_ = new QLabel(this);
    figures_->setWordWrap(true);
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(figures_);
    // Each row's button goes in the column right after its cells, so that column has a header only
    // if Columns holds one more title than StepRuleCells returns cells.
    table_ = new QTableWidget(0, static_cast<int>(ColumnTitles().size()), this);
    table_->setHorizontalHeaderLabels(ColumnTitles());
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(table_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(Utf8(step_test_texts::Close));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(1040, 580);
}

void StepResultDialog::Show(const StepIdentification &id, const CriticalGain &critical)
{
    // Figures and cells are both worded with the default QLocale's number format.
    const LocaleNumberWords numbers{QLocale()};
    figures_->setText(QString::fromStdString(StepResultWords(id, critical, numbers)));
    rows_ = StepResultRows(id, critical);
    // Rows kept from an earlier Show are overwritten cell by cell, and setCellWidget deletes the
    // button it replaces.
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const TuningSuggestion &s = rows_[static_cast<std::size_t>(r)];
        const std::vector<std::string> cells = StepRuleCells(s, numbers);
        for (std::size_t c = 0; c < cells.size(); ++c)
            table_->setItem(r, static_cast<int>(c),
                            new QTableWidgetItem(QString::fromStdString(cells[c])));
        auto *take = new QPushButton(Utf8(step_test_texts::Take), table_);
        // The row is captured by value, so a click hands over the row of this Show even after
        // rows_ is replaced.
        connect(take, &QPushButton::clicked, this, [this, s] { apply_(s); });
        table_->setCellWidget(r, static_cast<int>(cells.size()), take);
    }
    // With no rule rows, only the figures remain visible.
    table_->setVisible(!rows_.empty());
    table_->resizeColumnsToContents();
    show();
    raise();
}

} // namespace kavlon
