// The numbers a pupil reads in the help and in the shipped experiments' tasks
// are rerun in kavlon-sim: help_figures.txt lists each with the phrase that
// states it and the options that produce it, so that a change of the engine,
// the metrics or the texts that parts program and text fails here.
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    // Each part is trimmed of leading and trailing spaces, and an all-space part becomes "".
    // getline drops a trailing empty field, so "a,b," gives two parts and "" gives none. For
    // example, "x | y" split on '|' gives "x" and "y".
    for (std::string part; std::getline(in, part, separator);) {
        const auto first = part.find_first_not_of(' ');
        parts.push_back(first == std::string::npos
                            ? ""
                            : part.substr(first, part.find_last_not_of(' ') - first + 1));
    }
    return parts;
}

// Whitespace made single spaces: the texts wrap their lines anywhere.
std::string Folded(const std::string &text)
{
    // Leading whitespace is dropped, and each run of whitespace becomes one space: "a\n  b" folds
    // to "a b". One trailing space can remain.
    std::string folded;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))
            || (!folded.empty() && folded.back() != ' '))
            folded += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    return folded;
}

struct SimulatedRun {
    std::vector<std::vector<std::string>> rows; // t,w,x,y,yp,yi,yd,Z,CompSignal of tick 1, 2, ...
    // One row per metrics segment, without the CSV header.
    std::vector<std::vector<std::string>> segments;
    // Filled only from --identify or --margins output.
    std::map<std::string, double> quantities;
};

SimulatedRun Simulate(const std::string &options)
{
    const auto metrics = TempDir() / "figures.csv";
    // The old metrics file is removed so a run that writes none cannot leave a previous run's
    // segments to be read.
    std::filesystem::remove(metrics);
    // --identify and --margins answer with quantity,value rows.
    const bool identify = options.find("--identify") != std::string::npos
                          || options.find("--margins") != std::string::npos;
    const CliResult r = RunSim(options + (identify ? "" : " --metrics " + metrics.string()));
    EXPECT_EQ(r.status, 0) << options << ": " << r.err;
    SimulatedRun run;
    for (const std::string &line : Lines(r.out)) {
        auto cells = Split(line, ',');
        // Two-cell lines are quantities, and atof turns an empty value into 0. In other runs only
        // lines starting with a digit are ticks, which skips the "t,w,..." header.
        if (identify && cells.size() == 2)
            run.quantities[cells[0]] = std::atof(cells[1].c_str());
        else if (!identify && !cells.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            run.rows.push_back(std::move(cells));
    }
    const std::vector<std::string> lines = Lines(ReadAll(metrics));
    for (std::size_t i = 1; i < lines.size(); ++i)
        run.segments.push_back(Split(lines[i], ','));
    return run;
}

double Figure(const SimulatedRun &run, const std::vector<std::string> &f)
{
    static const std::vector<std::string> segment = {"rise", "settling",     "overshoot",
                                                     "emax", "steady_error", "iae"};
    static const std::vector<std::string> columns = {"t",  "w",  "x", "y",         "yp",
                                                     "yi", "yd", "Z", "CompSignal"};
    // f[0] selects the kind of figure. "id" reads a quantity by name. A segment figure name reads
    // that figure of segment f[1]. Anything else takes column f[1] over ticks f[2] to f[3], with
    // an optional level f[4].
    if (f.at(0) == "id")
        return run.quantities.at(f.at(1));
    if (const auto s = std::find(segment.begin(), segment.end(), f[0]); s != segment.end())
        return std::atof(
            run.segments.at(std::stoul(f.at(1))).at(5 + std::size_t(s - segment.begin())).c_str());
    const auto column =
        std::size_t(std::find(columns.begin(), columns.end(), f.at(1)) - columns.begin());
    const int from = std::stoi(f.at(2)), to = std::stoi(f.at(3));
    const double level = f.size() > 4 ? std::atof(f[4].c_str()) : 0;
    auto at = [&](int t) { return std::atof(run.rows.at(std::size_t(t - 1)).at(column).c_str()); };
    // The difference between the largest and the smallest value of ticks a..b.
    auto swing = [&](int a, int b) {
        double hi = at(a), lo = at(a);
        for (int t = a; t <= b; ++t)
            hi = std::max(hi, at(t)), lo = std::min(lo, at(t));
        return f[0] == "max" ? hi : f[0] == "min" ? lo : f[0] == "mid" ? (hi + lo) / 2 : hi - lo;
    };
    if (f[0] == "ratio")
        return swing(to - 200, to) / swing(from, from + 200);
    int best = from, count = 0;
    for (int t = from; t <= to; ++t) {
        if ((f[0] == "argmax" && at(t) > at(best)) || (f[0] == "argmin" && at(t) < at(best)))
            best = t;
        // This counts the ticks below the level, which "below" returns.
        count += at(t) < level;
        if (f[0] == "reach" && at(t) >= level)
            return t;
    }
    // "reach" returns the first tick at or above the level, or 0 when no tick gets there.
    if (f[0] == "reach")
        return 0; // never reached
    // Any other kind returns the swing over the whole range: max, min, their midpoint, or the
    // span.
    return f[0] == "below" ? count : f[0].rfind("arg", 0) == 0 ? best : swing(from, to);
}

} // namespace

TEST(HelpFigures, EveryFigureTheTextsStateIsWhatKavlonSimComputes)
{
    std::map<std::string, SimulatedRun> runs;
    int checked = 0;
    for (const std::string &line : Lines(ReadAll(KAVLON_HELP_FIGURES))) {
        const auto cells = Split(line, '|');
        // Blank and '#' lines are skipped. Every other line must have six '|' cells: file, phrase,
        // options, figure, expected value and tolerance.
        if (line.empty() || line[0] == '#' || cells.size() != 6) {
            ASSERT_TRUE(line.empty() || line[0] == '#') << "unreadable line: " << line;
            continue;
        }
        SCOPED_TRACE(line);
        const std::string file = cells[0] == "Kavlon.hlp"
                                     ? KAVLON_SOURCE_HELP_DIR "/Kavlon.hlp"
                                     : KAVLON_SOURCE_EXPERIMENTS_DIR "/" + cells[0];
        // The phrase is looked for in the folded text, so it must itself be written with single
        // spaces.
        EXPECT_NE(Folded(ReadAll(file)).find(cells[1]), std::string::npos)
            << "the text no longer says this";
        std::string options = cells[2];
        // Each '@' becomes the experiments directory, so options can name shipped experiment
        // files.
        for (std::size_t at; (at = options.find('@')) != std::string::npos;)
            options.replace(at, 1, KAVLON_SOURCE_EXPERIMENTS_DIR "/");
        // Runs are cached by option string, so figures sharing options simulate only once.
        if (!runs.count(options))
            runs[options] = Simulate(options);
        EXPECT_NEAR(Figure(runs[options], Split(cells[3], ' ')), std::atof(cells[4].c_str()),
                    std::atof(cells[5].c_str()));
        ++checked;
    }
    // At least 50 figures must be checked, so an emptied or unreadable list fails.
    EXPECT_GE(checked, 50);
}
