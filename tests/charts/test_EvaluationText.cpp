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
