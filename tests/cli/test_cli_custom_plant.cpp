// The custom plant is built from the engine's own blocks: set up as one of
// the classic plants, it writes the same CSV, byte for byte.
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <string>

TEST(CliCustomPlant, BuildsTheClassicPlantsBitForBit)
{
    // The leading space lets the schedule be appended directly to each row's plant options; it
    // covers a set point step, a disturbance, manual mode with a fixed y, a reset and the option
    // switch.
    const std::string schedule =
        " --ticks 1500 --arwu on --kr 6 --tn 25 --tv 2 --at 300:w=700 --at 700:z=-60"
        " --at 1000:mode=hand --at 1001:y=80 --at 1200:reset --at 1300:option=on";
    const struct {
        const char *classic;
        const char *custom;
    } rows[] = {
        {"--plant A", "--plant X"},
        {"--plant B", "--plant X --tt 28"},
        {"--plant D", "--plant X --t1 5 --t2 10 --t3 0"},
        {"--plant E", "--plant X --ti 10 --t1 5 --t2 10 --t3 0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.custom);
        // `row.classic + schedule` is a `const char *` plus a `std::string`, so the result is a
        // `std::string`.
        const CliResult classic = RunSim(row.classic + schedule);
        const CliResult custom = RunSim(row.custom + schedule);
        ASSERT_EQ(classic.status, 0) << classic.err;
        ASSERT_EQ(custom.status, 0) << custom.err;
        // The size floor keeps the comparison below from passing on two empty or cut-short
        // outputs.
        EXPECT_GT(classic.out.size(), 50000u);
        // `EXPECT_TRUE` on `==` is used so that a failure does not print both large outputs in
        // full.
        EXPECT_TRUE(classic.out == custom.out);
    }
}

TEST(CliCustomPlant, ItsValuesAreCheckedAndBelongToPlantX)
{
    const struct {
        const char *args;
        const char *error;
    } rows[] = {
        {"--plant A --tt 4", "kavlon-sim: --tt: only with --plant X\n"},
        {"--plant X --ks 0", "kavlon-sim: --ks: '0' is outside 0.1..10\n"},
        {"--plant X --ks 2.25", "kavlon-sim: --ks: '2.25' is not a multiple of 0.1\n"},
        {"--plant X --t2 7.5", "kavlon-sim: --t2: '7.5' is not a whole number\n"},
        {"--plant X --model-tt 101", "kavlon-sim: --model-tt: '101' is outside 0..100\n"},
        {"--plant X --ti x", "kavlon-sim: --ti: 'x' is not a number\n"},
    };
    // Each refusal must exit with status 2, print exactly the given single line on stderr and
    // write nothing on stdout.
    for (const auto &row : rows) {
        const CliResult r = RunSim(row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_EQ(r.err, row.error);
        EXPECT_EQ(r.out, "");
    }
}
