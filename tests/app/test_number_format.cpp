/*
 * Checks that the app's numbers follow one locale-aware rule. Spin steps on Kr yield short
 * decimals, fixed formatting rounds halves to even, and significant-digit formatting keeps three
 * digits across decades. FormatNumber must also match the classic read-out text. German, English
 * and a C locale are compared side by side, and the tuning-map labels and the window's figures
 * texts are checked against the same rule.
 */
#include "tests/app/AppTestSupport.h"

#include "app/EvaluationMenu.h"
#include "app/FiguresTable.h"
#include "app/NumberFormat.h"
#include "app/TuningMapDialog.h"
#include "charts/TuningMap.h"
#include "engine/OperatorValues.h"
#include "output/ReadoutText.h"

#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace kavlon {
namespace {

// German writes "." between thousands and "," before decimals, so its expectations tell grouping
// apart from the decimal point.
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale English(QLocale::English, QLocale::UnitedStates);

TEST(NumberFormat, TenthsFromTheSpinArithmeticShowAsShortDecimals)
{
    // Kr from 4 down by tenths: every value must read as one decimal at most,
    // never as 3,90000000000000036 or similar.
    Real kr = 4;
    // Forty downward steps of one tenth take 4 exactly to 0, which the check after the loop
    // confirms.
    for (int i = 0; i < 40; ++i) {
        kr = SpinStep(kr, SpinValue::Kr, false);
        const QString text = GeneralNumberText(kr, German.decimalPoint());
        const int comma = static_cast<int>(text.indexOf(QLatin1Char(',')));
        // indexOf gives -1 for whole numbers such as "3"; otherwise the comma must be second to
        // last, as in "3,9".
        EXPECT_TRUE(comma < 0 || comma == text.size() - 2) << text.toStdString();
    }
    EXPECT_EQ(GeneralNumberText(kr, German.decimalPoint()), QStringLiteral("0"));
    EXPECT_EQ(GeneralNumberText(SpinStep(4, SpinValue::Kr, true), German.decimalPoint()),
              QStringLiteral("4,1"));
}

TEST(NumberFormat, FixedFormatRoundsHalvesToEven)
{
    struct Row {
        Real value;
        int decimals;
        const char *german;
    };
    // Exact halves show the tie rule: 0.25 gives 0,2, 0.75 gives 0,8, and 37.5 and 38.5 both give
    // 38. The value -0.04 rounds to zero and shows no minus sign, and the first row, 100/130 ≈
    // 0.769, gives 0,8.
    const Row rows[] = {
        {8 * 100.0L / 8 / 10 / 13, 1, "0,8"}, // x after the first tick
        {0, 1, "0,0"},
        {0.25L, 1, "0,2"},
        {0.75L, 1, "0,8"},
        {-0.04L, 1, "0,0"},
        {-1.25L, 1, "-1,2"},
        {800, 1, "800,0"},
        {37.5L, 0, "38"},
        {38.5L, 0, "38"},
        {100, 0, "100"},
        {2.5L, 0, "2"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FormatFixed(r.value, r.decimals, German), QString::fromLatin1(r.german))
            << r.german;
    EXPECT_EQ(FormatFixed(0.75L, 1, English), QStringLiteral("0.8"));
}

// Figures that span decades keep three digits, as far as six decimals allow.
TEST(NumberFormat, SignificantDigitsAcrossDecades)
{
    // 10178.4 needs no decimals and is grouped; 1.2e-8 lies below six decimals and prints as
    // 0,000000; zero still shows three digits as 0,00.
    const std::pair<Real, const char *> rows[] = {
        {0.0135L, "0,0135"}, {1.93237L, "1,93"}, {32.029L, "32,0"}, {231, "231"},
        {10178.4L, "10.178"}, {0.000877L, "0,000877"}, {1.2e-8L, "0,000000"}, {0, "0,00"},
        {-0.4567L, "-0,457"},
    };
    for (const auto &[value, german] : rows)
        EXPECT_EQ(FormatSignificant(value, 3, German), QString::fromUtf8(german)) << german;
}

// What LANG=C.UTF-8 gives QLocale(): the C locale, but grouping with ",".
QLocale CFromLang()
{
    QLocale c = QLocale::c();
    // The number options are reset to the defaults; the rows below still expect no grouping from
    // this locale, e.g. 10178.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c;
}

// Beyond the fixed cases, FormatNumber must equal GeneralNumberText for every tenth from -200.0 to
// 800.0, 10001 values per locale.
TEST(NumberFormat, OneRuleForEveryNumberShown)
{
    const QLocale locales[] = {German, CFromLang(), English};
    // Each expectation reads the German, C and English texts in that order, joined by single
    // spaces.
    const auto shown = [&](QString (*format)(const QLocale &)) {
        QStringList texts;
        for (const QLocale &l : locales)
            texts << format(l);
        return texts.join(u' ').toStdString();
    };
    EXPECT_EQ(shown([](auto &l) { return FormatFixed(10178.4L, 0, l); }), "10.178 10178 10,178");
    EXPECT_EQ(shown([](auto &l) { return FormatFixed(-1234.25L, 1, l); }),
              "-1.234,2 -1234.2 -1,234.2");
    EXPECT_EQ(shown([](auto &l) { return FormatNumber(102412.5L, l); }),
              "102.412,5 102412.5 102,412.5");
    EXPECT_EQ(shown([](auto &l) { return FormatNumber(-0.5L, l); }), "-0,5 -0.5 -0.5");
    EXPECT_EQ(shown([](auto &l) { return FormatCount(10000, l); }), "10.000 10000 10,000");
    // The classic read-outs' own format agrees on their whole range.
    for (int tenths = -2000; tenths <= 8000; ++tenths)
        for (const QLocale &l : locales)
            ASSERT_EQ(FormatNumber(tenths / 10.0L, l),
                      GeneralNumberText(tenths / 10.0L, l.decimalPoint()));
}

TEST(NumberFormat, TheTuningMapIsLabelledAtRoundValues)
{
    const SweepPlan plan = TuningMapDialog::WindowGrid();
    TuningMapView view;
    const auto labels = [&](bool kr) {
        QStringList texts;
        for (const TuningMapTick &t :
             TuningMapTicks(plan, view, TuningMapPanelAt(view, 0).plot, kr))
            texts << t.text;
        return texts.join(u' ').toStdString();
    };
    for (const QLocale &l : {German, CFromLang()}) {
        // Only the view's locale changes between passes, so the same plan is labelled again. The
        // Kr axis starts at 0.1 in the locale's form; the other axis has no decimals and reads the
        // same in both locales.
        view.locale = l;
        EXPECT_EQ(labels(true), FormatNumber(0.1L, l).toStdString() + " 2 4 6 8 10");
        EXPECT_EQ(labels(false), "20 40 60 80 100 120 140 160 180 200");
    }
}

// A step from rest with the figures on: the figures box, the line of the
// page and picture, and the Kennwerte-Tabelle read the same IAE, in
// thousands as the locale writes them.
using NumberRuleInTheWindow = test::TempStoreTest;
// After 200 ticks the table is opened. For each locale, one more tick refreshes the texts, and the
// last column of row 0 is taken as the IAE. Both patterns need at least four digits, so the IAE
// must be 1000 or more.
TEST_F(NumberRuleInTheWindow, FiguresBoxPageAndTableAgree)
{
    TKavlonMain &win = Window();
    Item("Kennwerte")->trigger();
    for (int i = 0; i < 200; ++i)
        win.ActionOnTimer();
    Item("KennwerteTabelle")->trigger();
    const QTableWidget &table = *win.EvaluationCommands().Table()->Table();
    const std::pair<QLocale, const char *> rules[] = {{German, "^\\d{1,3}(\\.\\d{3})+$"},
                                                      {CFromLang(), "^\\d{4,}$"}};
    for (const auto &[locale, thousands] : rules) {
        QLocale::setDefault(locale);
        win.ActionOnTimer();
        const QString iae = table.item(0, table.columnCount() - 1)->text();
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(thousands)).match(iae).hasMatch())
            << iae.toStdString();
        EXPECT_EQ(win.ChartEvaluation().FiguresBox().back(), QStringLiteral("IAE ") + iae);
        EXPECT_TRUE(win.ChartEvaluation().FiguresLine().endsWith(QStringLiteral("IAE ") + iae));
    }
    // The default locale is process-wide, so it is put back for the tests that follow.
    QLocale::setDefault(QLocale::system());
}

} // namespace
} // namespace kavlon
