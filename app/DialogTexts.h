#pragma once

#include <string_view>

namespace kavlon {

// The buttons that close a dialog, as the window's dialogs and the page's
// show them.
inline constexpr std::string_view OkText = "OK";
inline constexpr std::string_view CancelText = "Abbrechen";

} // namespace kavlon
