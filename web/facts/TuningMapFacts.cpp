// The tuning map for the page's facts: the dialog's texts, the picture's
// colours and sizes, and the label font's line height as Qt measures it, so
// that the core lays the page's map out exactly as the window's.
#include "web/facts/TuningMapFacts.h"

#include "charts/TuningMap.h"
#include "charts/TuningMapLayout.h"
#include "web/facts/JsonText.h"

#include <string>
#include <string_view>
#include <utility>

namespace kavlon {

namespace {

std::string Colour(tuning_map::Rgb c) { return std::to_string(c.r * 65536 + c.g * 256 + c.b); }

} // namespace

std::string TuningMapFacts()
{
    namespace tm = tuning_map;
    const std::pair<const char *, std::string_view> texts[] = {
        {"title", tm::DialogTitle},   {"metricLabel", tm::MetricLabel},
        {"computing", tm::Computing}, {"cancelled", tm::Cancelled},
        {"clickHint", tm::ClickHint}, {"cancel", tm::Cancel},
        {"close", tm::Close},         {"failed", tm::Failed},
    };
    std::string j = "\"tuningMap\": {";
    for (const auto &[key, text] : texts)
        j += std::string("\"") + key + "\": " + JsonString(text) + ", ";
    j += "\"metrics\": [";
    for (std::size_t i = 0; i < tm::MetricChoices.size(); ++i)
        j += (i ? ", " : "") + JsonString(tm::MetricChoices[i]);
    j += "], \"runTicks\": " + std::to_string(tm::WindowRunTicks)
         + ", \"width\": " + std::to_string(tm::DefaultWidth)
         + ", \"panelHeight\": " + std::to_string(tm::DefaultPanelHeight)
         + ", \"minWidth\": " + std::to_string(tm::MinWidth)
         + ", \"minPanelHeight\": " + std::to_string(tm::MinPanelHeight) + ", \"labelPixels\": "
         + std::to_string(tm::LabelPixels) + ", \"titlePixels\": " + std::to_string(tm::TitlePixels)
         + ", \"lineHeight\": " + std::to_string(TuningMapLineHeight()) + ", \"hatchSpacing\": "
         + std::to_string(tm::HatchSpacing) + ", \"unsettled\": " + Colour(tm::Unsettled)
         + ", \"hatch\": " + Colour(tm::Hatch) + "},\n";
    return j;
}

} // namespace kavlon
