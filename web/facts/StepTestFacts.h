#pragma once

#include <string>

namespace kavlon {

// The facts' "stepTest" member (the texts of "Sprungantwort auswerten…"),
// ending in ",\n".
std::string StepTestFacts();

} // namespace kavlon
