#pragma once

// One grammar for the values a script or a teacher writes: whole numbers,
// reals, the two words of a switch, and the operator's ranges. kavlon-sim's
// command line and the experiment files read with it; the readers here only
// say what is wrong, and each front end words that in its own language.

#include "engine/LoopState.h"
#include "engine/OperatorValues.h"

#include <string_view>

namespace kavlon {

// What is wrong with a value's text.
enum class ValueFault {
    None,        // nothing: the text is sound
    NotANumber,  // not a number of the form asked for
    OutOfRange,  // a number, outside lo..hi
    UnknownWord, // neither word of the switch
};

// The outcome of reading a value. A reader sets its `out` only when ok().
struct [[nodiscard]] ValueCheck {
    ValueFault fault = ValueFault::None;
    Real lo = 0; // the range missed, for OutOfRange
    Real hi = 0;
    bool ok() const { return fault == ValueFault::None; }
};

// A whole number lo..hi in decimal digits with an optional '-', nothing else
// (no '+', no blank, no point).
ValueCheck ReadWholeNumber(std::string_view text, long long lo, long long hi, int &out);

// How a real may be written. Both forms take a decimal point whatever the
// locale and nothing around the number, and refuse inf and nan.
enum class RealForm {
    General, // an optional leading '+' and an exponent (1.5e2), as ReadRealText
    Fixed,   // digits with an optional '-' and point only: no '+', no exponent
};

// A finite real in `form`, of any size.
ValueCheck ReadReal(std::string_view text, Real &out, RealForm form = RealForm::General);

// One of the operator's values (w, Z, Kr, Tn, Tv, y): a real within the
// range the window's spin arrows obey; a value outside it is refused, never
// clamped. OutOfRange names that range.
ValueCheck ReadOperatorValue(SpinValue which, std::string_view text, Real &out,
                             RealForm form = RealForm::General);

// The two words of a switch; `anyCase`: also in other ASCII letter case.
struct SwitchWords {
    std::string_view on;
    std::string_view off;
    bool anyCase;
};

// kavlon-sim takes its words exactly as the help text writes them ...
inline constexpr SwitchWords CliOnOff{"on", "off", false};
inline constexpr SwitchWords CliMode{"hand", "regler", false}; // on: manual mode
// ... an experiment file in any case, as a teacher types them.
inline constexpr SwitchWords FileOnOff{"Ein", "Aus", true};
inline constexpr SwitchWords FileMode{"Hand", "Regler", true};

// true for the `on` word, false for the `off` word; UnknownWord otherwise.
ValueCheck ReadSwitchWord(std::string_view text, const SwitchWords &words, bool &out);

// Whether two words are the same but for the case of ASCII letters.
bool SameWordAnyCase(std::string_view a, std::string_view b);

} // namespace kavlon
