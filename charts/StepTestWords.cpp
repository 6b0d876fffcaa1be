/*
 * Builds the step test's German texts as UTF-8 strings from the constants in step_test_texts.
 * Every number is written through a NumberWords object, so the caller decides the number style.
 * Most functions put one number into a template with WithNumber. StepResultWords assembles the
 * result as rich text, and StepResultRows with StepRuleCells feed the rule table, one
 * TuningSuggestion per row.
 */
#include "charts/StepTestWords.h"

#include <optional>

namespace kavlon {

namespace {

namespace t = step_test_texts;

// A missing figure reads "existiert nicht" instead of a number. A present one gets the given
// decimals with the unit appended; e.g. 0.5 with 2 decimals and " s" gives "0.50 s" in a locale
// with a decimal point.
std::string Figure(const std::optional<Real> &v, int decimals, const NumberWords &numbers,
                   std::string_view unit = {})
{
    return v ? numbers.Fixed(*v, decimals) + std::string(unit) : std::string("existiert nicht");
}

// The note is plain text inside rich text.
std::string HtmlEscaped(std::string_view text)
{
    // Only the four markup characters are replaced. Every other byte is copied as it is, including
    // the bytes of multi-byte UTF-8 characters, since none of them equals an ASCII markup
    // character.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string WithNumber(std::string_view text, const std::string &value)
{
    std::string out(text);
    // Only the first "%1" is replaced, and text without one comes back unchanged; e.g. "höchstens
    // %1 s." with "120" becomes "höchstens 120 s.".
    if (const std::size_t at = out.find("%1"); at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

std::string StepInputWords(const NumberWords &numbers)
{
    return WithNumber(t::InputExplain, numbers.Count(StepTestSeconds));
}

std::string StepRefusalWords(Real y0, const NumberWords &numbers)
{
    return WithNumber(t::Refusal, numbers.Fixed(y0, 0));
}

std::string StepRecordingWords(std::int32_t seconds, const NumberWords &numbers)
{
    return WithNumber(t::Recording, numbers.Count(seconds));
}

std::string StepResultWords(const StepIdentification &id, const CriticalGain &critical,
                            const NumberWords &numbers)
{
    // The step's outputs are written without decimals, x0 and x∞ with one. The first line ends in
    // <br>, so the figures start on a line of their own.
    std::string text = "Sprung der Stellgröße y von " + numbers.Fixed(id.y0, 0) + " auf "
                       + numbers.Fixed(id.y1, 0) + " nach t0 = " + numbers.Count(id.t0)
                       + " s; x0 = " + numbers.Fixed(id.x0, 1) + ", x∞ = "
                       + numbers.Fixed(id.xEnd, 1) + " ("
                       + (id.settled ? "eingeschwungen" : "nicht eingeschwungen") + " nach "
                       + numbers.Count(id.seconds) + " s).<br>";
    text += "<b>Ks = " + Figure(id.Ks, 3, numbers) + "</b> &nbsp; <b>Tu = "
            + Figure(id.Tu, 2, numbers, " s") + "</b> &nbsp; <b>Tg = "
            + Figure(id.Tg, 2, numbers, " s") + "</b> &nbsp; Steigung im Wendepunkt "
            + Figure(id.slope, 3, numbers) + " je s";
    // The identification note is plain text, so it is escaped before it joins the markup.
    if (const std::string note = StepIdentificationNote(id); !note.empty())
        text += "<br>" + HtmlEscaped(note);
    // The oscillation line needs both critical figures; with only one of them it is left out.
    if (critical.krKrit && critical.tKrit)
        text += "<br>Schwingversuch (aus dem Frequenzgang des Regelkreises): Kr<sub>krit</sub> = "
                + numbers.Fixed(*critical.krKrit, 3) + " &nbsp; T<sub>krit</sub> = "
                + numbers.Fixed(*critical.tKrit, 2) + " s";
    return text;
}

std::vector<TuningSuggestion> StepResultRows(const StepIdentification &id,
                                             const CriticalGain &critical)
{
    // Ks, Tu and Tg are dereferenced only when RulesApply accepts the identification. Otherwise
    // the table starts empty and can still get the oscillation rows.
    std::vector<TuningSuggestion> rows =
        RulesApply(id) ? SuggestTuning(*id.Ks, *id.Tu, *id.Tg) : std::vector<TuningSuggestion>{};
    if (critical.krKrit && critical.tKrit)
        for (const TuningSuggestion &row :
             SuggestOscillationTuning(*critical.krKrit, *critical.tKrit))
            rows.push_back(row);
    return rows;
}

std::vector<std::string> StepRuleCells(const TuningSuggestion &s, const NumberWords &numbers)
{
    // A rule without a Tn or Tv time base shows the dash from t::Off in both of that parameter's
    // columns. The eight cells match Columns without its last column, the one for the button.
    const bool hasTn = s.rule.tnBase != TimeBase::None;
    const bool hasTv = s.rule.tvBase != TimeBase::None;
    const std::string off(t::Off);
    return {std::string(RuleFamilyName(s.rule.family)),
            std::string(ControllerKindName(s.rule.kind)),
            numbers.Fixed(s.kr, 3),
            hasTn ? numbers.Fixed(s.tn, 2) : off,
            hasTv ? numbers.Fixed(s.tv, 2) : off,
            numbers.Fixed(s.krSet, 1),
            hasTn ? numbers.Fixed(s.tnSet, 0) : off,
            hasTv ? numbers.Fixed(s.tvSet, 1) : off};
}

} // namespace kavlon
