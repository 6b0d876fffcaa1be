#include "charts/EvaluationText.h"
#include "tests/charts/EvaluationFixture.h"

#include <gtest/gtest.h>

using namespace kavlon;
using test::German;

namespace {

// The figures worded from a segment alone, with no charts and no painter:
// halves round to even, a value that rounds to zero has no sign, a figure
// that does not exist is "–".
TEST(EvaluationText, WordsASegmentAlone)
{
    StepSegment s;
    s.Start = 7;
    s.Kind = StepKind::Disturbance;
    s.Delta = -0.5L;
    s.Band = 0.25L;
    s.Rise = 2.5L;
    s.Settling = 3.5L;
    s.MaxError = 12.25L;
    s.SteadyError = -0.04L;
    s.IAE = 1234567.5L;
    const QStringList box = FiguresBoxText(s, false, German());
    EXPECT_EQ(box, (QStringList{
                       QStringLiteral("St\u00F6rsprung t = 7 s, \u0394 = -0,5, Band \u00B10,2"),
                       QStringLiteral("Anregelzeit 2 s"), QStringLiteral("Ausregelzeit 4 s"),
                       QStringLiteral("\u00DCberschwingweite \u2013"), QStringLiteral("e max 12,2"),
                       QStringLiteral("bleibende Abw. 0,0"), QStringLiteral("IAE 1.234.568")}));
    EXPECT_EQ(FiguresLineText(s, true, German()),
              QStringLiteral("Kennwerte (St\u00F6rsprung t = 7 s, \u0394 = -0,5, Band \u00B10,2, "
                             "vorl\u00E4ufig): ")
                  + box.mid(1).join(QStringLiteral("; ")));
}

} // namespace

namespace {

// The browser page words its numbers without a locale: GermanNumberWords must
// write every number as the window's German locale does.
TEST(EvaluationText, PageNumbersAreTheWindowsGermanNumbers)
{
    const GermanNumberWords page;
    const LocaleNumberWords window(German());
    const Real values[] = {0,        -0.04L,  0.05L,   0.15L,        -0.5L,      2.5L,
                           3.5L,     999.95L, 1234.5L, -1234567.25L, 1234567.5L, 5e11L,
                           -7.5e11L, 2.5e12L, -3e15L,  123.456789L,  1e-20L,     -1e300L};
    for (const Real v : values) {
        for (int decimals : {0, 1, 3})
            EXPECT_EQ(page.Fixed(v, decimals), window.Fixed(v, decimals)) << double(v);
        EXPECT_EQ(page.General(v), window.General(v)) << double(v);
        const auto count = static_cast<long long>(Clamp(v, -1e15L, 1e15L));
        EXPECT_EQ(page.Count(count), window.Count(count)) << double(v);
    }
}

} // namespace
