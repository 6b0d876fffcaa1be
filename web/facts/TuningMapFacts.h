#pragma once

#include <string>

namespace kavlon {

// The facts' "tuningMap" member, ending in ",\n".
std::string TuningMapFacts();

} // namespace kavlon
