// The one grammar of values that kavlon-sim and the experiment files read
// with: what each reader takes and refuses at its edges.
#include "experiment/ValueText.h"

#include <gtest/gtest.h>

using namespace kavlon;

TEST(ValueText, EdgesOfTheGrammar)
{
    constexpr ValueFault ok = ValueFault::None, nan = ValueFault::NotANumber,
                         out = ValueFault::OutOfRange, word = ValueFault::UnknownWord;
    struct Row {
        const char *text;
        ValueFault whole;   // ReadWholeNumber 0..100
        ValueFault general; // ReadOperatorValue of y (0..100), RealForm::General
        ValueFault fixed;   // the same, RealForm::Fixed
    };
    const Row rows[] = {
        {"0", ok, ok, ok},      {"-0", ok, ok, ok},        {"100", ok, ok, ok},
        {"101", out, out, out}, {"-1", out, out, out},     {"1.5", nan, ok, ok},
        {"+5", nan, ok, nan},   {"5e1", nan, ok, nan},     {"1e3", nan, out, nan},
        {"1,5", nan, nan, nan}, {" 5", nan, nan, nan},     {"5 ", nan, nan, nan},
        {"", nan, nan, nan},    {"0x10", nan, nan, nan},   {"inf", nan, nan, nan},
        {"nan", nan, nan, nan}, {"1e5000", nan, nan, nan}, {"99999999999999999999", nan, out, out},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        int n = -7;
        Real v = -7;
        EXPECT_EQ(ReadWholeNumber(r.text, 0, 100, n).fault, r.whole);
        EXPECT_EQ(ReadOperatorValue(SpinValue::y, r.text, v).fault, r.general);
        const ValueCheck fixed = ReadOperatorValue(SpinValue::y, r.text, v, RealForm::Fixed);
        EXPECT_EQ(fixed.fault, r.fixed);
        EXPECT_EQ(fixed.hi, fixed.fault == out ? 100 : 0); // the range missed
        // A refused text leaves the value alone.
        EXPECT_EQ(n == -7, r.whole != ok);
        EXPECT_EQ(v == -7, r.general != ok && r.fixed != ok);
    }
    bool on = false;
    EXPECT_EQ(ReadSwitchWord("hand", CliMode, on).fault, ok);
    EXPECT_TRUE(on);
    EXPECT_EQ(ReadSwitchWord("Hand", CliMode, on).fault, word);
    EXPECT_EQ(ReadSwitchWord("aUS", FileOnOff, on).fault, ok);
    EXPECT_FALSE(on);
    EXPECT_EQ(ReadSwitchWord("Aus ", FileOnOff, on).fault, word);
}
