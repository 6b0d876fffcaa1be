/*
 * Reads a t,w,x,y CSV line by line: it checks the header, then each row's tick and its x and y,
 * and collects x and y into a local ReferenceRun. That run goes to the caller only after the whole
 * file passed. A tick of 1 after earlier rows discards them, so the result holds the last run from
 * rest; any other tick must follow the previous one by exactly 1.
 */
#include "analysis/ReferenceCsv.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>

namespace kavlon {

namespace {

bool ParseCsvReal(const std::string &text, Real &out)
{
    const char *first = text.data();
    const char *last = first + text.size();
    // The whole field must be consumed and finite, so inf, nan, a leading space or trailing text
    // are refused.
    auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
    return !text.empty() && ec == std::errc() && ptr == last && std::isfinite(out);
}

std::vector<std::string> SplitFields(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        // When no comma is left, comma is npos and substr takes the rest: "a,,b" gives "a", "" and
        // "b", and an empty line gives one empty field.
        const std::size_t comma = line.find(',', begin);
        fields.push_back(line.substr(begin, comma - begin));
        if (comma == std::string::npos)
            return fields;
        begin = comma + 1;
    }
}

} // namespace

bool ReadReferenceCsv(const std::string &path, ReferenceRun &run, std::string &error)
{
    const std::string where = "'" + path + "'";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + where;
        return false;
    }
    std::string line;
    int number = 0;
    // Removes a trailing carriage return, so CRLF files compare and parse like LF ones.
    const auto stripped = [&line] {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    };
    if (!std::getline(in, line)) {
        error = where + " is empty";
        return false;
    }
    ++number;
    stripped();
    const std::vector<std::string> header = SplitFields(line);
    // Only the first four names are checked; any further columns may follow.
    if (header.size() < 4 || header[0] != "t" || header[1] != "w" || header[2] != "x"
        || header[3] != "y") {
        error = where + " is not a kavlon-sim CSV (its first line is not t,w,x,y,...)";
        return false;
    }
    // Rows go into a local run, so run stays as it was on every failure.
    ReferenceRun read;
    std::int64_t lastTick = 0;
    while (std::getline(in, line)) {
        ++number;
        stripped();
        if (line.empty())
            continue;
        const std::string at = where + " line " + std::to_string(number) + ": ";
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() < 4) {
            error = at + "fewer than the four fields t,w,x,y";
            return false;
        }
        std::int64_t tick = 0;
        {
            const std::string &t = fields[0];
            auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), tick);
            // Kept between 1 and the int32 maximum, so the cast to FirstTick cannot overflow.
            if (t.empty() || ec != std::errc() || ptr != t.data() + t.size() || tick < 1
                || tick > std::numeric_limits<std::int32_t>::max()) {
                error = at + "t '" + t + "' is not a tick number of 1 or more";
                return false;
            }
        }
        Real x = 0;
        Real y = 0;
        // Only x and y are parsed; w and any further fields are not checked.
        if (!ParseCsvReal(fields[2], x) || !ParseCsvReal(fields[3], y)) {
            error = at + "x or y is not a number";
            return false;
        }
        // Ticks 1, 2, 3, 1, 2 keep only the last two rows, with FirstTick 1.
        if (tick == 1 && lastTick != 0) {
            // A restart from rest: only the last run counts.
            read.X.clear();
            read.Y.clear();
        } else if (lastTick != 0 && tick != lastTick + 1) {
            error =
                at + "t " + std::to_string(tick) + " does not follow " + std::to_string(lastTick);
            return false;
        }
        // The first row may start at any tick: a file beginning at tick 5 gives FirstTick 5.
        if (read.X.empty())
            read.FirstTick = static_cast<std::int32_t>(tick);
        read.X.push_back(x);
        read.Y.push_back(y);
        lastTick = tick;
    }
    // bad() rather than fail(), since getline sets failbit at the normal end of the file.
    if (in.bad()) {
        error = "cannot read " + where;
        return false;
    }
    // Blank lines are skipped, so a header followed only by blank lines fails here.
    if (read.Empty()) {
        error = where + " holds no rows";
        return false;
    }
    run = std::move(read);
    return true;
}

} // namespace kavlon
