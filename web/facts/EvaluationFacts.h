#pragma once

#include <string>

namespace kavlon {

// The facts' "evaluation" member, ending in ",\n".
std::string EvaluationFacts();

} // namespace kavlon
