#pragma once

#include <string>
#include <string_view>

namespace kavlon {

// UTF-8 text as a JSON string: quotes and backslashes escaped, control
// characters as \u escapes.
std::string JsonString(std::string_view text);

} // namespace kavlon
