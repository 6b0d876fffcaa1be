/*
 * Turns the value texts of the command line and experiment files into whole numbers, reals and
 * switch states, reporting failures as a ValueFault with a range instead of a message.
 * ReadOperatorValue first reads with ReadReal and then checks the operator's range. ReadSwitchWord
 * uses SameWordAnyCase when the word pair allows any case.
 */
#include "experiment/ValueText.h"

#include "engine/RealText.h"
#include "experiment/EventSchedule.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace kavlon {

ValueCheck ReadWholeNumber(std::string_view text, long long lo, long long hi, int &out)
{
    long long v = 0;
    const char *end = text.data() + text.size();
    // A trailing character such as in "12a" leaves ptr short of end. A number beyond long long
    // makes from_chars fail, which is also reported as NotANumber.
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end)
        return {ValueFault::NotANumber};
    // The bounds are compared in long long before narrowing: with 1..100, "0" gives OutOfRange
    // 1..100 and out keeps its old value.
    if (v < lo || v > hi)
        return {ValueFault::OutOfRange, static_cast<Real>(lo), static_cast<Real>(hi)};
    out = static_cast<int>(v);
    return {};
}

ValueCheck ReadReal(std::string_view text, Real &out, RealForm form)
{
    if (form == RealForm::General)
        return ReadRealText(text, out) ? ValueCheck{} : ValueCheck{ValueFault::NotANumber};
    // As ReadRealText: the reader of long doubles wants a NUL where the text ends.
    const std::string copy(text);
    const char *first = copy.c_str();
    const char *last = first + copy.size();
    Real v = 0;
    // The fixed format reads no exponent, so "1e2" stops after "1" and is refused by the end
    // check. The isfinite test refuses inf and nan.
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    if (copy.empty() || ec != std::errc() || ptr != last || !std::isfinite(v))
        return {ValueFault::NotANumber};
    out = v;
    return {};
}

ValueCheck ReadOperatorValue(SpinValue which, std::string_view text, Real &out, RealForm form)
{
    Real v = 0;
    if (const ValueCheck c = ReadReal(text, v, form); !c.ok())
        return c;
    if (!InOperatorRange(which, v)) {
        const SpinRange r = RangeOf(which);
        return {ValueFault::OutOfRange, r.lo, r.hi};
    }
    out = v;
    return {};
}

bool SameWordAnyCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        // Only ASCII letters are folded, so the bytes of letters such as 'Ä' must match exactly.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

ValueCheck ReadSwitchWord(std::string_view text, const SwitchWords &words, bool &out)
{
    const auto is = [&](std::string_view word) {
        return words.anyCase ? SameWordAnyCase(text, word) : text == word;
    };
    // The on word is tested first.
    if (is(words.on))
        out = true;
    else if (is(words.off))
        out = false;
    else
        return {ValueFault::UnknownWord};
    return {};
}

} // namespace kavlon
