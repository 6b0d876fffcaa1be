// The menu "Auswertung" for the page's facts: its items in the window's
// order with their kind, the bands the radio items offer, and the settings
// keys of its three switches.
#include "web/facts/EvaluationFacts.h"

#include "app/MainFormLayout.h"
#include "app/Settings.h"

#include <string>
#include <string_view>

namespace kavlon {

// Builds the facts' "evaluation" member in one pass over layout::Menu. Only the items whose parent
// is this menu are listed, in the table's order. Each item becomes an object with its name and a
// kind: separator, radio, switch or command.
std::string EvaluationFacts()
{
    constexpr std::string_view menu = "AuswertungMenu";
    std::string j = "\"evaluation\": {\"menu\": \"" + std::string(menu) + "\", \"items\": [";
    bool first = true;
    for (const layout::MenuItem &m : layout::Menu) {
        // The null test comes first, so a top-level item's null parent never reaches the
        // comparison with the menu's name.
        if (!m.parent || m.parent != menu)
            continue;
        j += first ? "" : ", ";
        first = false;
        j += "{\"name\": \"" + std::string(m.name) + "\", \"kind\": ";
        // A caption of "-" is tested before the radio group, so a separator is always written as a
        // separator, whatever its group.
        if (m.caption == "-") {
            j += "\"separator\"}";
        } else if (m.radioGroup == layout::BandRadioGroup) {
            // "Toleranzband5" offers 5 %.
            const std::string_view name = m.name;
            // The percent is parsed from the first digit of the name to its end. The name must
            // therefore carry its digits last: "Toleranzband5" gives 5, and OfferedBand(5) gives
            // the band written, or the Toleranzband fallback if 5 is not offered.
            const int percent =
                std::stoi(std::string(name.substr(name.find_first_of("0123456789"))));
            j += "\"radio\", \"band\": "
                 + std::to_string(
                     Settings::OfferedBand(percent).value_or(Settings::Toleranzband.fallback))
                 + "}";
        } else {
            j += m.checkable ? "\"switch\"}" : "\"command\"}";
        }
    }
    // Writes one setting as {"key", "fallback"}. Each of the three switches passes its own
    // fallback.
    const auto setting = [](const auto &s, int fallback) {
        return "{\"key\": \"" + std::string(s.name)
               + "\", \"fallback\": " + std::to_string(fallback) + "}";
    };
    // This closes the items array, adds the three settings and the help context, and ends in ",\n"
    // so the caller can append the next member directly.
    j += "], \"settings\": {\"cursor\": "
         + setting(Settings::Messcursor, Settings::Messcursor.fallback)
         + ", \"figures\": " + setting(Settings::Kennwerte, Settings::Kennwerte.fallback)
         + ", \"band\": " + setting(Settings::Toleranzband, Settings::Toleranzband.fallback)
         + "}, \"help\": " + std::to_string(layout::EvaluationHelpContext) + "},\n";
    return j;
}

} // namespace kavlon
