/*
 * Fills a read-only table window with one row per step segment the run recorder keeps, plus a row
 * for the running segment, and keeps it current with little rewriting. Refresh compares the
 * recorder's total and kept counts with what the completed rows last showed, and rebuilds those
 * rows only when either differs; the running row goes through SetRow on every call. SetRow reuses
 * existing items and writes a text only where it changed. ShowFor forces a full rebuild, sizes the
 * window only before any refresh has filled it, and places it clear of the charts.
 */
#include "app/FiguresTable.h"

#include "analysis/RunRecorder.h"
#include "app/WindowPlacement.h"
#include "charts/EvaluationText.h"
#include "charts/EvaluationWords.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace kavlon {

FiguresTable::FiguresTable(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("KennwerteTabelle"));
    setWindowTitle(QString::fromUtf8(FiguresTableTitle));
    CloseOnEscape(this);

    const QStringList titles = ColumnTitles();
    table_ = new QTableWidget(0, static_cast<int>(titles.size()), this);
    table_->setObjectName(QStringLiteral("KennwerteTabelleListe"));
    table_->setHorizontalHeaderLabels(titles);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_);
}

QStringList FiguresTable::ColumnTitles()
{
    QStringList titles;
    for (const std::string &title : FiguresTableTitles())
        titles << QString::fromStdString(title);
    return titles;
}

QStringList FiguresTable::CellTexts(const StepSegment &s, const QLocale &locale)
{
    QStringList cells;
    for (const std::string &cell : FiguresTableCells(s, LocaleNumberWords(locale)))
        cells << QString::fromStdString(cell);
    return cells;
}

void FiguresTable::SetRow(int row, const QString &title, const StepSegment &segment)
{
    // Row headers and cells are created on first use and reused afterwards, so a refresh after
    // each tick allocates nothing for rows already filled.
    auto *header = table_->verticalHeaderItem(row);
    if (!header) {
        header = new QTableWidgetItem;
        table_->setVerticalHeaderItem(row, header);
    }
    header->setText(title);
    const QStringList cells = CellTexts(segment);
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = table_->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            // Words to the left, figures to the right, as in any table of numbers.
            item->setTextAlignment(column == 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, column, item);
        }
        // Writing only changed texts avoids repainting cells whose figure stayed the same.
        if (item->text() != cells[column])
            item->setText(cells[column]);
    }
}

void FiguresTable::Refresh(const RunRecorder &recorder)
{
    const auto &completed = recorder.Completed();
    const std::optional<StepSegment> current = recorder.Current();
    const int completedRows = static_cast<int>(completed.size());
    const int rows = completedRows + (current ? 1 : 0);

    // With 12 completed and 10 kept, a later call seeing 13 and 10 rebuilds, since each row's
    // segment shifts up one even though the kept count is unchanged.
    const bool newCompleted =
        !filled_ || recorder.CompletedTotal() != shownTotal_ || completed.size() != shownKept_;
    if (table_->rowCount() != rows)
        table_->setRowCount(rows);
    if (newCompleted) {
        // Numbered since the program started, so that a row keeps its number
        // while older ones drop out of the history.
        const std::uint64_t first = recorder.CompletedTotal() - completed.size() + 1;
        for (int row = 0; row < completedRows; ++row)
            SetRow(row, QString::number(first + static_cast<std::uint64_t>(row)),
                   completed[static_cast<std::size_t>(row)]);
        shownTotal_ = recorder.CompletedTotal();
        shownKept_ = completed.size();
        filled_ = true;
    }
    // The running segment sits just after the completed rows and is passed on each call, since its
    // figures change while it runs.
    if (current)
        SetRow(completedRows, QString::fromUtf8(OpenSegmentRowTitle), *current);
}

void FiguresTable::ShowFor(const RunRecorder &recorder, const QRect &keepClear)
{
    const bool first = !filled_;
    filled_ = false; // the rows may be stale after a time out of sight
    Refresh(recorder);
    if (first) {
        // Sized only when no earlier refresh had filled the table, so a size chosen later is kept
        // when the window is shown again.
        table_->resizeColumnsToContents();
        // Wide enough for every column, tall enough for about eight rows.
        const int width = table_->verticalHeader()->sizeHint().width()
                          + table_->horizontalHeader()->length() + 2 * table_->frameWidth() + 8
                          + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int height = table_->horizontalHeader()->sizeHint().height()
                           + 8 * table_->verticalHeader()->defaultSectionSize()
                           + 2 * table_->frameWidth() + 8;
        resize(width, height);
    }
    ShowClearOf(this, keepClear);
    activateWindow();
}

} // namespace kavlon
