#pragma once

// The WebAssembly build's <charconv> (emscripten 3.1.6's libc++) converts
// integers only. The core writes and reads its reals (long double) with
// std::to_chars and std::from_chars; this header, included into every
// translation unit of the browser edition by the build and by nothing on the
// desktop, gives those two calls for long double with the standard's
// meaning, built on the C library's printf and strtold:
// - to_chars(first, last, v): the shortest text that reads back to v, in
//   fixed or scientific notation, whichever is shorter (fixed on a tie);
// - from_chars(first, last, v, fmt): the standard's pattern (no leading '+',
//   no spaces, no "0x"), an exponent only where fmt allows one; a value out
//   of range leaves v alone and says so.
#if defined(__cplusplus) && defined(__EMSCRIPTEN__)

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kavlon::wasm {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool MatchesWord(const char *p, const char *last, const char *word)
{
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word)
            return false;
    return true;
}

inline std::to_chars_result Put(char *first, char *last, const std::string &text)
{
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// Significant digits and decimal exponent of the shortest round-trip form.
inline void ShortestDigits(long double v, std::string &digits, int &exponent)
{
    char buf[96];
    for (int precision = 0; precision < 40; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*Le", precision, v);
        if (std::strtold(buf, nullptr) == v)
            break;
    }
    digits.clear();
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p))
            digits.push_back(*p);
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

} // namespace kavlon::wasm

namespace std {

inline to_chars_result to_chars(char *first, char *last, long double v)
{
    using namespace kavlon::wasm;
    const std::string sign = std::signbit(v) ? "-" : "";
    if (std::isnan(v))
        return Put(first, last, sign + "nan");
    if (std::isinf(v))
        return Put(first, last, sign + "inf");
    if (v == 0)
        return Put(first, last, sign + "0");
    std::string digits;
    int e = 0;
    ShortestDigits(std::fabs(v), digits, e);
    const int n = static_cast<int>(digits.size());

    std::string scientific = sign + digits.substr(0, 1);
    if (n > 1)
        scientific += "." + digits.substr(1);
    const int magnitude = e < 0 ? -e : e;
    scientific += e < 0 ? "e-" : "e+";
    if (magnitude < 10)
        scientific += "0";
    scientific += std::to_string(magnitude);

    std::string fixed = sign;
    if (e >= n - 1)
        fixed += digits + std::string(static_cast<std::size_t>(e - n + 1), '0');
    else if (e >= 0)
        fixed += digits.substr(0, static_cast<std::size_t>(e + 1)) + "."
                 + digits.substr(static_cast<std::size_t>(e + 1));
    else
        fixed += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
    return Put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

inline from_chars_result from_chars(const char *first, const char *last, long double &value,
                                    chars_format fmt = chars_format::general)
{
    using namespace kavlon::wasm;
    const char *p = first;
    if (p != last && *p == '-')
        ++p;
    const char *end = nullptr;
    if (MatchesWord(p, last, "inf"))
        end = MatchesWord(p, last, "infinity") ? p + 8 : p + 3;
    else if (MatchesWord(p, last, "nan"))
        end = p + 3;
    if (!end) {
        const char *digitsStart = p;
        while (p != last && IsDigit(*p))
            ++p;
        bool any = p != digitsStart;
        if (p != last && *p == '.') {
            const char *fraction = ++p;
            while (p != last && IsDigit(*p))
                ++p;
            any = any || p != fraction;
        }
        if (!any)
            return {first, errc::invalid_argument};
        const bool mayExponent = (fmt & chars_format::scientific) == chars_format::scientific;
        const bool mustExponent = mayExponent && (fmt & chars_format::fixed) != chars_format::fixed;
        if (mayExponent && p != last && (*p == 'e' || *p == 'E')) {
            const char *q = p + 1;
            if (q != last && (*q == '+' || *q == '-'))
                ++q;
            if (q != last && IsDigit(*q)) {
                while (q != last && IsDigit(*q))
                    ++q;
                p = q;
            } else if (mustExponent) {
                return {first, errc::invalid_argument};
            }
        } else if (mustExponent) {
            return {first, errc::invalid_argument};
        }
        end = p;
    }
    const std::string text(first, end);
    errno = 0;
    const long double v = std::strtold(text.c_str(), nullptr);
    if (errno == ERANGE)
        return {end, errc::result_out_of_range};
    value = v;
    return {end, errc()};
}

} // namespace std

#endif
