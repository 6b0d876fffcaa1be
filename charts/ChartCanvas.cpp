/*
 * Draws the charts' pixels into a 32-bit image. Lines are rasterised point by point with a square
 * brush, scaled dash patterns and a per-stroke mark buffer, so a not-xor stroke flips each pixel
 * only once. Text and scaled images go through QPainter on a view of the same pixels. Erased text
 * is restored from a backdrop image. SetPixelRatio rescales the dash runs and resets the drawing
 * state. NewImage and SetImage size the mark buffer to the new image and drop the backdrop, so a
 * backdrop must be set again after each of them.
 */
#include "charts/ChartCanvas.h"

#include "charts/LineWalk.h"
#include "charts/OCurve.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kavlon {


QString ChartFontFamily() { return QStringLiteral("Liberation Sans"); }

// For example, 1.25 stays 1.25, 10 becomes 8, and NaN or infinity becomes 1.
double UsablePixelRatio(double ratio)
{
    // A ratio from a screen; anything unusable draws as an unscaled chart.
    return std::isfinite(ratio) ? std::clamp(ratio, 0.5, 8.0) : 1.0;
}

ChartCanvas::ChartCanvas() { SetPixelRatio(1); }

void ChartCanvas::SetPixelRatio(double ratio)
{
    ratio_ = UsablePixelRatio(ratio);
    // Each run is scaled to whole pixels and kept at least one pixel long; the dash style's 18 and
    // 6 points at ratio 1.5 become 27 and 9 pixels, a period of 36. The solid slot keeps period 0;
    // PatternOn never divides by it.
    for (std::size_t style = 0; style < LineStylePatterns.size(); ++style) {
        const DashPattern &pattern = LineStylePatterns[style];
        DashRuns &scaled = dashRuns_[style];
        // Cleared first, so that runs left over from an earlier ratio do not stay beyond the
        // pattern's length.
        scaled = DashRuns{{0, 0, 0, 0, 0, 0}, 0};
        for (std::size_t k = 0; k < static_cast<std::size_t>(pattern.length); ++k) {
            scaled.runs[k] = std::max(1, Px(pattern.runs[k]));
            scaled.period += scaled.runs[k];
        }
    }
    if (!image_.isNull())
        image_.setDevicePixelRatio(ratio_);
    // Recomputes the default pen width and font size with the new ratio.
    ResetState();
}

int ChartCanvas::Px(int points) const { return PointsToPixels(points, ratio_); }

void ChartCanvas::SetPenWidth(int width) { penWidth_ = std::max(1, Px(width < 1 ? 1 : width)); }

void ChartCanvas::NewImage(int width, int height, std::uint32_t bgr)
{
    // Negative sizes give an empty image rather than a failed allocation.
    width = std::max(width, 0);
    height = std::max(height, 0);
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (!image_.isNull()) {
        image_.fill(BgrToRgb(bgr));
        image_.setDevicePixelRatio(ratio_);
    }
    // Marks for the pixels there are: an image too large to allocate is
    // null, and its marks must not be attempted either.
    strokeMarks_.assign(
        static_cast<std::size_t>(image_.width()) * static_cast<std::size_t>(image_.height()), 0);
    // Ids start at 0, so the first not-xor stroke gets id 1 and the fresh marks (all 0) count as
    // not yet drawn.
    strokeId_ = 0;
    pixelsWide_ = image_.width();
    pixelsHigh_ = image_.height();
    backdrop_ = QImage();
    ResetState();
}

void ChartCanvas::SetImage(QImage image)
{
    // The pixel loops read and write whole 32-bit words, so any other format is converted.
    image_ = image.format() == QImage::Format_RGB32 ? std::move(image)
                                                    : image.convertToFormat(QImage::Format_RGB32);
    if (!image_.isNull())
        image_.setDevicePixelRatio(ratio_);
    strokeMarks_.assign(
        static_cast<std::size_t>(image_.width()) * static_cast<std::size_t>(image_.height()), 0);
    strokeId_ = 0;
    pixelsWide_ = image_.width();
    pixelsHigh_ = image_.height();
    backdrop_ = QImage();
    ResetState();
}

void ChartCanvas::ResetState()
{
    penBgr_ = 0;
    penWidth_ = std::max(1, Px(1));
    penStyle_ = PenStyle::Solid;
    penMode_ = PenMode::Copy;
    penX_ = 0;
    penY_ = 0;
    patternPos_ = 0;
    textBackBgr_ = 0xFFFFFF;
    fontBgr_ = 0;
    textAlign_ = TextAlign::Left;
    font_ = QFont(ChartFontFamily());
    // The font size is in chart points, so it is scaled like every other size.
    font_.setPixelSize(std::max(1, Px(ChartFontPixelSize)));
    font_.setBold(false);
    font_.setStyleStrategy(QFont::NoAntialias);
    // The cached metrics belong to the old font.
    metrics_.reset();
    inStroke_ = false;
}

void ChartCanvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
    patternPos_ = 0;
}

void ChartCanvas::BeginStroke()
{
    inStroke_ = true;
    if (penMode_ != PenMode::NotXor || strokeMarks_.empty())
        return;
    // Only not-xor writes need marks, because copy writes give the same pixel however often they
    // repeat. Each not-xor stroke takes a new id, so the previous stroke's marks stop counting.
    if (++strokeId_ == 0) {
        // The counter wrapped: old marks could collide with new ids.
        std::fill(strokeMarks_.begin(), strokeMarks_.end(), 0);
        strokeId_ = 1;
    }
}

void ChartCanvas::EndStroke() { inStroke_ = false; }

bool ChartCanvas::PatternOn()
{
    // Each call is one pixel further along the line. Even-numbered runs are dashes (on) and
    // odd-numbered runs are gaps. For a dot at ratio 1 (3 on, 3 off), position 7 gives p = 1,
    // which is on; position 4 gives p = 4, which falls 1 into the gap, so it is off.
    const int pos = patternPos_++;
    const int index = static_cast<int>(penStyle_);
    // Styles without a scaled pattern draw as solid.
    if (index <= 0 || index >= static_cast<int>(LineStylePatterns.size()))
        return true;
    const auto slot = static_cast<std::size_t>(index);
    const DashRuns &pattern = dashRuns_[slot];
    int p = pos % pattern.period;
    for (int k = 0; k < LineStylePatterns[slot].length; ++k) {
        const int run = pattern.runs[static_cast<std::size_t>(k)];
        if (p < run)
            return k % 2 == 0;
        p -= run;
    }
    return true;
}

inline void ChartCanvas::PlotRect(std::uint32_t *bits, qsizetype stride, int left, int right,
                                  int top, int bottom, std::uint32_t rgb)
{
    const int w = pixelsWide_;
    const int h = pixelsHigh_;
    left = std::max(left, 0);
    right = std::min(right, w - 1);
    top = std::max(top, 0);
    bottom = std::min(bottom, h - 1);
    if (left > right || top > bottom)
        return;
    // In not-xor mode a pixel already marked with this stroke's id is skipped. Otherwise it gets
    // ~(pen ^ pixel) with alpha forced opaque. Red 0xFF0000 on white stays red; on black it
    // becomes cyan 0x00FFFF.
    const bool notXor = penMode_ == PenMode::NotXor;
    const std::uint16_t id = strokeId_;
    for (int py = top; py <= bottom; ++py) {
        std::uint32_t *row = bits + py * stride;
        if (!notXor) {
            std::fill(row + left, row + right + 1, rgb);
            continue;
        }
        std::uint16_t *marks = strokeMarks_.data() + static_cast<std::ptrdiff_t>(py) * w;
        for (int px = left; px <= right; ++px) {
            if (marks[px] == id)
                continue;
            marks[px] = id;
            row[px] = 0xFF000000u | (~(rgb ^ row[px]) & 0x00FFFFFFu);
        }
    }
}

void ChartCanvas::LineTo(int x1, int y1)
{
    const int x0 = penX_;
    const int y0 = penY_;
    // The pen moves even without an image, so the next LineTo starts where this one ended.
    penX_ = x1;
    penY_ = y1;
    if (image_.isNull())
        return;
    // A LineTo outside an explicit stroke is a stroke of its own, so the brush's overlapping
    // squares still flip each pixel once.
    const bool implicitStroke = !inStroke_;
    if (implicitStroke)
        BeginStroke();

    auto *bits = reinterpret_cast<std::uint32_t *>(image_.bits());
    const qsizetype stride = image_.bytesPerLine() / 4;
    const std::uint32_t penRgb = BgrToRgb(penBgr_);
    // Dash gaps are painted in the text background colour; they do not leave the pixels as they
    // were.
    const std::uint32_t gapRgb = BgrToRgb(textBackBgr_);
    const bool styled = penStyle_ != PenStyle::Solid && penStyle_ != PenStyle::Clear;
    // The square brush around each point of the line.
    const int lo = -(penWidth_ - 1) / 2;
    const int hi = penWidth_ / 2;

    // The end pixel is left out: it is the next line's start.
    WalkLine(x0, y0, x1, y1, LineEnd::LeftOut, LineTies::Straight,
             [&](int x, int y, int movedX, int movedY) {
                 const bool on = !styled || PatternOn();
                 const std::uint32_t rgb = on ? penRgb : gapRgb;
                 // A point with no move, and every point of a dashed line (whose colour may change
                 // from pixel to pixel), gets the whole brush.
                 if ((movedX == 0 && movedY == 0) || styled) {
                     PlotRect(bits, stride, x + lo, x + hi, y + lo, y + hi, rgb);
                     return;
                 }
                 // A solid pen one step on covers only the brush's leading
                 // column and row anew; the rest of it was drawn a step before
                 // (and would be skipped as drawn in this stroke anyway).
                 if (movedX != 0) {
                     const int column = x + (movedX > 0 ? hi : lo);
                     PlotRect(bits, stride, column, column, y + lo, y + hi, rgb);
                 }
                 if (movedY != 0) {
                     // The leading row, less the corner the column took.
                     const int row = y + (movedY > 0 ? hi : lo);
                     // For example, a width-3 brush moving right and down gets the column x+1 over
                     // rows y-1..y+1, then the row y+1 over columns x-1..x.
                     const int from = movedX > 0 ? x + lo : x + lo + (movedX < 0 ? 1 : 0);
                     const int to = movedX > 0 ? x + hi - 1 : x + hi;
                     PlotRect(bits, stride, from, to, row, row, rgb);
                 }
             });
    if (implicitStroke)
        EndStroke();
}

void ChartCanvas::SetFontHeight(int height)
{
    // The sign is ignored, and 0 is taken as one point.
    const int points = std::abs(height);
    font_.setPixelSize(std::max(1, Px(points < 1 ? 1 : points)));
    metrics_.reset();
}

void ChartCanvas::SetFontBold(bool bold)
{
    font_.setBold(bold);
    metrics_.reset();
}

void ChartCanvas::SetFontAntialias(bool on)
{
    font_.setStyleStrategy(on ? QFont::PreferAntialias : QFont::NoAntialias);
    metrics_.reset();
}

const QFontMetrics &ChartCanvas::Metrics() const
{
    // Rebuilt lazily after any font change has reset it.
    if (!metrics_)
        metrics_.emplace(font_);
    return *metrics_;
}

QSize ChartCanvas::TextExtent(const QString &text) const
{
    return {Metrics().horizontalAdvance(text), Metrics().height()};
}

int ChartCanvas::TextWidth(const QString &text) const { return Metrics().horizontalAdvance(text); }

QRect ChartCanvas::TextBox(int x, int y, const QString &text) const
{
    const QSize extent = TextExtent(text);
    // For example, right alignment at x = 100 with a text 18 pixels wide puts the box's left edge
    // at 82.
    const int left = textAlign_ == TextAlign::Right ? x - extent.width() : x;
    return {QPoint(left, y), extent};
}

void ChartCanvas::TextOut(int x, int y, const QString &text)
{
    if (image_.isNull() || text.isEmpty())
        return;
    const QRect box = TextBox(x, y, text);
    QImage pixels = PixelView();
    QPainter painter(&pixels);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(box, QColor::fromRgb(BgrToRgb(textBackBgr_)));
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(BgrToRgb(fontBgr_)));
    // drawText takes a baseline, so the ascent puts the text's top at y.
    painter.drawText(box.left(), y + Metrics().ascent(), text);
}

void ChartCanvas::EraseText(int x, int y, const QString &text)
{
    if (image_.isNull() || text.isEmpty())
        return;
    // The box is worked out from the current font and alignment, so these must be the same as when
    // the text was drawn.
    const QRect box = TextBox(x, y, text).intersected(image_.rect());
    if (box.isEmpty())
        return;
    // A backdrop from an image of another size or format is not copied from.
    if (backdrop_.size() != image_.size() || backdrop_.format() != image_.format()) {
        FillRect(box, textBackBgr_);
        return;
    }
    const auto bytes = static_cast<std::size_t>(box.width()) * sizeof(std::uint32_t);
    for (int row = box.top(); row <= box.bottom(); ++row) {
        const auto *from = reinterpret_cast<const std::uint32_t *>(backdrop_.constScanLine(row));
        auto *to = reinterpret_cast<std::uint32_t *>(image_.scanLine(row));
        std::memcpy(to + box.left(), from + box.left(), bytes);
    }
}

void ChartCanvas::StretchDraw(const QRect &target, const QImage &source)
{
    if (image_.isNull() || source.isNull())
        return;
    QImage pixels = PixelView();
    QPainter painter(&pixels);
    painter.drawImage(target, source);
}

QImage ChartCanvas::PixelView()
{
    // bits() first: it detaches a shared image before the view borrows it.
    uchar *bits = image_.bits();
    return QImage(bits, image_.width(), image_.height(), image_.bytesPerLine(), image_.format());
}

void ChartCanvas::FillRect(const QRect &rect, std::uint32_t bgr)
{
    // An empty or null image has an empty rect, so nothing is filled; the pen mode has no effect
    // here.
    const QRect clipped = rect.intersected(image_.rect());
    if (clipped.isEmpty())
        return;
    const std::uint32_t rgb = BgrToRgb(bgr);
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(image_.scanLine(y));
        std::fill(row + clipped.left(), row + clipped.right() + 1, rgb);
    }
}

} // namespace kavlon
