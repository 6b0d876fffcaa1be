// The step test's captions for the page's facts, from their one home.
#include "web/facts/StepTestFacts.h"

#include "charts/StepTestWords.h"
#include "web/facts/JsonText.h"

#include <string_view>
#include <utility>

namespace kavlon {

// Returns one member fragment, not a whole object; its trailing ",\n" expects the caller to follow
// it with another member.
std::string StepTestFacts()
{
    namespace t = step_test_texts;
    const std::pair<const char *, std::string_view> texts[] = {
        {"inputTitle", t::InputTitle}, {"inputLabel", t::InputLabel}, {"ok", t::Ok},
        {"cancel", t::Cancel},         {"resultTitle", t::ResultTitle}, {"close", t::Close},
        {"take", t::Take},             {"failure", t::Failure},
    };
    std::string j = "\"stepTest\": {";
    // Every caption is followed by ", ", so "columns" must come last.
    for (const auto &[key, text] : texts)
        j += std::string("\"") + key + "\": " + JsonString(text) + ", ";
    j += "\"columns\": [";
    // Only items after the first get a leading ", ", so an empty Columns gives "[]".
    for (std::size_t i = 0; i < t::Columns.size(); ++i)
        j += (i ? ", " : "") + JsonString(t::Columns[i]);
    return j + "]},\n";
}

} // namespace kavlon
