#pragma once

#include "engine/LoopState.h"
#include "engine/PlantTable.h"

#include <string>
#include <string_view>

namespace kavlon {

// What "Versuch → Messwerte speichern…" says and offers, in the window and in
// the page.

// When nothing has been recorded since the last start.
inline constexpr std::string_view NoMeasuredDataText =
    "Seit dem letzten Start sind noch keine Messwerte aufgezeichnet. Starten Sie die "
    "Simulation; danach können Sie die Messwerte speichern.";

// The two forms to choose from (the file dialog adds its pattern).
inline constexpr std::string_view GermanCsvCaption =
    "CSV für deutsche Tabellenkalkulation, Semikolon und Dezimalkomma";
inline constexpr std::string_view InternationalCsvCaption =
    "CSV international, Komma und Dezimalpunkt";

// The notice, once a run, that the recording is full: `seconds` and `hours`
// as the front end writes counts.
inline std::string MeasuredFullText(std::string_view seconds, std::string_view hours)
{
    return "Die Messwertaufzeichnung ist voll: " + std::string(seconds) + " Sekunden ("
           + std::string(hours)
           + " Stunden) sind aufgezeichnet. Die Simulation läuft weiter, neue Messwerte werden "
             "aber nicht mehr aufgezeichnet.\n\nSpeichern Sie die Messwerte mit \u201EVersuch "
             "\u2192 Messwerte speichern\u2026\u201C; nach einem Reset beginnt eine neue "
             "Aufzeichnung.";
}

// The file name proposed for a recording that started as `start`, with the
// moment of saving as "2026-12-08_0930": "Messwerte_F_2026-12-08_0930.csv".
inline std::string MeasuredFileName(const LoopState &start, std::string_view stamp)
{
    const PlantInfo *plant = PlantInfoOf(start.PlantIndex);
    return std::string("Messwerte_") + (plant ? plant->letter : 'X') + '_' + std::string(stamp)
           + ".csv";
}

} // namespace kavlon
