#pragma once

#include <string_view>

namespace kavlon::help_texts {

// The help viewer's own texts, in the window's viewer and in the page's
// help panel; "&" marks a button's access key.
inline constexpr std::string_view ViewerTitle = "Kavlon 2 - Hilfe";
inline constexpr std::string_view FinderTitle = "Kavlon 2 - Hilfethemen";
inline constexpr std::string_view FinderButton = "&Hilfethemen";
inline constexpr std::string_view BackButton = "&Zurück";
inline constexpr std::string_view HelpOnHelpButton = "Hilfe zur &Hilfe";
inline constexpr std::string_view CloseButton = "&Schließen";
inline constexpr std::string_view SearchLabel = "&Suchbegriff:";
inline constexpr std::string_view SearchHint = "Wörter aus dem Text der Themen";
inline constexpr std::string_view TopicsLabel = "&Themen:";
inline constexpr std::string_view TopicMissingTitle = "Hilfethema nicht gefunden";
// "%1" the help file, "%2" the topic's number.
inline constexpr std::string_view TopicMissing =
    "Die Hilfedatei „%1“ enthält kein Thema mit der Nummer %2.";
// The key of the topic on using the help.
inline constexpr std::string_view HelpOnHelpKey = "hilfe";

} // namespace kavlon::help_texts
