// kavlon-sim --format: the German form carries the same numbers as the
// international one, says what the run was, lists the events on the tick
// they acted before, and a wrong value is refused before anything is written.
#include "cli/SimOptions.h"
#include "tests/analysis/CsvReading.h"
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using kavlon::CsvForm;
using kavlon::testing::CellNumber;
using kavlon::testing::ReadCsv;
namespace fs = std::filesystem;

namespace {

// The scenario touches the disturbance, set point, manual mode with y, return to the controller,
// reset and anti-windup, so that every event text and flag column changes at least once.
constexpr const char *Lively = "--plant F --option on --ticks 900 --at 100:z=-40 --at 250:w=437.5"
                               " --at 400:mode=hand --at 400:y=20 --at 500:mode=regler"
                               " --at 600:reset --at 700:arwu=on";

// The rows of the German table under its column names.
kavlon::testing::CsvTable GermanRows(const std::string &text, kavlon::testing::CsvTable *head)
{
    // The German text must begin with these three bytes, which are cut off before the cells are
    // parsed.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // German cells are separated by ';', and `ReadCsv` is given the text without its three-byte
    // prefix.
    auto table = ReadCsv(text.substr(3), ';');
    // The rows before the one whose first cell is "Zeit t [s]" are the text block. The data rows
    // are the ones after it.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].empty() && table[i][0] == "Zeit t [s]") {
            // `head` receives the text block together with the column-name row (`i + 1` rows), so
            // callers can look up named lines in it.
            if (head)
                head->assign(table.begin(), table.begin() + static_cast<long>(i) + 1);
            return {table.begin() + static_cast<long>(i) + 1, table.end()};
        }
    // Without a column-name row, the test fails and an empty table comes back, so the size checks
    // that follow fail as well.
    ADD_FAILURE() << "no column names";
    return {};
}

} // namespace

TEST(KavlonSimFormat, GermanNumbersEqualTheInternationalOnes)
{
    const CliResult en = RunSim(Lively);
    const CliResult de = RunSim(std::string(Lively) + " --format de");
    // `--format=en` is the joined spelling of the option and must give the same bytes as giving no
    // `--format` at all.
    const CliResult enNamed = RunSim(std::string(Lively) + " --format=en");
    ASSERT_EQ(en.status, 0) << en.err;
    ASSERT_EQ(de.status, 0) << de.err;
    EXPECT_EQ(enNamed.out, en.out); // en is the default
    const auto enRows = ReadCsv(en.out, ',');
    const auto deRows = GermanRows(de.out, nullptr);
    // The international CSV has a header row plus 900 data rows. `GermanRows` has already removed
    // the text block and the column names.
    ASSERT_EQ(enRows.size(), 901U);
    ASSERT_EQ(deRows.size(), 900U);
    for (std::size_t i = 0; i < deRows.size(); ++i) {
        // Only columns 0 to 8 are compared as numbers. Columns 9 to 13 hold the hand, ARWU, TotK
        // and StrK flags and the event text, which are checked in the next test.
        ASSERT_EQ(deRows[i].size(), 14U) << i;
        for (std::size_t c = 0; c < 9; ++c) {
            const auto a = CellNumber(enRows[i + 1][c], '.');
            // Each cell is read with its own decimal separator, so "437,5" and "437.5" both give
            // 437.5.
            const auto b = CellNumber(deRows[i][c], ',');
            ASSERT_TRUE(a && b) << "row " << i << " column " << c;
            // Exact equality means the German form keeps every digit of the international one; a
            // rounded copy would fail.
            ASSERT_EQ(*a, *b) << "row " << i << " column " << c;
        }
    }
}

TEST(KavlonSimFormat, GermanEventsAndFlagsFollowTheChanges)
{
    const CliResult de = RunSim(std::string(Lively) + " --format de");
    ASSERT_EQ(de.status, 0) << de.err;
    kavlon::testing::CsvTable head;
    const auto rows = GermanRows(de.out, &head);
    ASSERT_EQ(rows.size(), 900U);
    // Row k - 1 is the k-th tick of the file; t restarts after the reset.
    auto at = [&](std::size_t k) { return rows[k - 1]; };
    EXPECT_EQ(at(101)[0], "101");
    EXPECT_EQ(at(101)[13], "Z=-40");
    EXPECT_EQ(at(101)[7], "-40");
    EXPECT_EQ(at(100)[7], "0");
    EXPECT_EQ(at(251)[13], "w=437.5");
    // The value column uses the German comma, but the event text keeps the point, as in "w=437.5".
    EXPECT_EQ(at(251)[1], "437,5");
    EXPECT_EQ(at(401)[13], "Hand, y=20");
    EXPECT_EQ(at(401)[9], "1");
    EXPECT_EQ(at(501)[13], "Regler");
    EXPECT_EQ(at(501)[9], "0");
    // The reset after tick 600 makes t start again at 1 in the next row.
    EXPECT_EQ(at(601)[0], "1");
    EXPECT_EQ(at(601)[13], "Neustart");
    EXPECT_EQ(at(701)[13], "ARWU Ein");
    EXPECT_EQ(at(701)[10], "1");
    // The event cell is empty on ticks where nothing changes.
    EXPECT_EQ(at(602)[13], "");
    EXPECT_EQ(at(1)[11], "1");   // TotK from the start
    EXPECT_EQ(at(450)[11], "0"); // in manual mode no controller uses it
    EXPECT_EQ(at(1)[12], "0");   // the option switch set StrK too, but F has none

    // The text block: the plant and the start values.
    auto line = [&head](const std::string &name) {
        for (const auto &row : head)
            if (row.size() >= 2 && row[0] == name)
                return row[1];
        return std::string("(missing)");
    };
    EXPECT_EQ(line("Regelstrecke"), "F: PT2 - Regelstrecke mit Totzeit und Kompensation");
    EXPECT_EQ(line("Kr"), "4");
    EXPECT_EQ(line("Tn [s]"), "45");
    EXPECT_EQ(line("TotK"), "Ein");
    EXPECT_EQ(line("ARWU"), "Aus");
    // `rfind` with position 0 matches only at the start, so this is a prefix check on the program
    // line.
    EXPECT_EQ(line("Programm").rfind("kavlon-sim ", 0), 0U);
    // Only the length of the date is checked, because its value differs on every run.
    EXPECT_EQ(line("Datum").size(), 19U); // dd.mm.yyyy hh:mm:ss
}

TEST(KavlonSimFormat, TotKAndStrKShowOnlyACompensationThatActsOnThePlant)
{
    // The custom plant's compensation acts only with a dead time.
    for (const auto &[plant, flags] :
         {std::pair{"A", "0;0"}, {"C", "0;1"}, {"G", "1;0"}, {"X", "0;0"}, {"X --tt 5", "1;0"}}) {
        const std::string args = std::string("--ticks 1 --option on --format de --plant ") + plant;
        const auto rows = GermanRows(RunSim(args).out, nullptr);
        ASSERT_EQ(rows.size(), 1U) << plant;
        // Both flag cells are joined with ';' so that one comparison covers the pair.
        EXPECT_EQ(rows[0][11] + ";" + rows[0][12], flags) << plant;
    }
}

TEST(KavlonSimFormat, GermanFormGoesToTheOutputFileToo)
{
    const fs::path file = TempDir() / "messwerte_de.csv";
    const CliResult r = RunSim("--ticks 30 --kr 2.5 --format de --output " + file.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // With `--output`, stdout stays empty and the whole German text goes to the file.
    EXPECT_TRUE(r.out.empty());
    const std::string text = ReadAll(file);
    // The text block uses CRLF line ends and the German comma in values, e.g. `--kr 2.5` is
    // written as "Kr;2,5".
    EXPECT_NE(text.find("\r\nKr;2,5\r\n"), std::string::npos);
    EXPECT_EQ(GermanRows(text, nullptr).size(), 30U);
}

TEST(KavlonSimFormat, AWrongFormatIsRefused)
{
    const fs::path file = TempDir() / "never_written.csv";
    // Removing the file first means that, after the run, its existence could only come from the
    // refused run itself.
    fs::remove(file);
    struct Case {
        const char *args;
        const char *error;
    };
    // The value is checked case-sensitively ("DE" is refused). An empty value after '=' and a
    // missing value each get their own message.
    const Case cases[] = {
        {"--format xx", "kavlon-sim: --format: 'xx' is not en or de\n"},
        {"--format DE", "kavlon-sim: --format: 'DE' is not en or de\n"},
        {"--format=", "kavlon-sim: --format: '' is not en or de\n"},
        {"--format", "kavlon-sim: --format needs a value\n"},
    };
    for (const Case &c : cases) {
        // `--output` comes before the bad option, so the refusal must happen before the output
        // file is created.
        const CliResult r = RunSim("--output " + file.string() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, c.error) << c.args;
        EXPECT_FALSE(fs::exists(file)) << c.args;
    }
    // `ParseArguments` is called directly to check the parsed enum: `de` maps to German, and no
    // option leaves it International.
    EXPECT_EQ(kavlon::sim::ParseArguments({"--format", "de"}).options.format, CsvForm::German);
    EXPECT_EQ(kavlon::sim::ParseArguments({}).options.format, CsvForm::International);
}

TEST(KavlonSimFormat, GermanFormNamesTheExperiment)
{
    const fs::path file = TempDir() / "titel.kversuch";
    {
        // Binary mode writes the bytes exactly as given. The inner scope closes the file before
        // the run reads it.
        std::ofstream out(file, std::ios::binary);
        // The title contains ';', the German separator, and a non-ASCII letter. The check below
        // expects exactly two cells, so the writer must keep the title as one cell.
        out << "[Versuch]\nTitel=St\xC3\xB6rverhalten; Teil 2\nRegelstrecke=D\n"
               "[Ablauf]\n20=Sollwert 300\n30=Stop\n";
    }
    const CliResult r = RunSim("--experiment " + file.string() + " --ticks 40 --format de");
    ASSERT_EQ(r.status, 0) << r.err;
    kavlon::testing::CsvTable head;
    const auto rows = GermanRows(r.out, &head);
    ASSERT_EQ(rows.size(), 40U);
    bool named = false;
    for (const auto &row : head)
        named =
            named
            || (row.size() == 2 && row[0] == "Versuch" && row[1] == "St\xC3\xB6rverhalten; Teil 2");
    EXPECT_TRUE(named);
    // `rows[20]` is tick 21. The step listed at 20 appears there as "w=300", and "Stop" appears at
    // tick 31.
    EXPECT_EQ(rows[20][13], "w=300");
    EXPECT_EQ(rows[30][13], "Stop");
}
