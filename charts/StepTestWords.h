#pragma once

#include "analysis/FrequencyResponse.h"
#include "analysis/StepResponse.h"
#include "analysis/TuningRules.h"
#include "charts/EvaluationWords.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The German texts of the step test ("Sprungantwort auswerten…"), free of any
// toolkit, in UTF-8: the window's dialogs and overlay and the browser page
// (through its facts and its core) read them from here. "%1" stands for a
// number the front end writes in.
namespace kavlon::step_test_texts {

inline constexpr std::string_view InputTitle = "Sprungantwort auswerten";
inline constexpr std::string_view InputExplain =
    "Die Regelung geht in den Handbetrieb, und die Stellgröße springt beim nächsten Takt auf y1. "
    "Aufgenommen wird, bis x eingeschwungen ist, höchstens %1 s.";
inline constexpr std::string_view InputLabel = "Neue Stellgröße y1 (0 … 100):";
inline constexpr std::string_view Ok = "OK";
inline constexpr std::string_view Cancel = "Abbrechen";
inline constexpr std::string_view Refusal =
    "y1 muss sich von der jetzigen Stellgröße y0 = %1 unterscheiden.";
inline constexpr std::string_view ResultTitle = "Sprungantwort – Ergebnis";
inline constexpr std::string_view Close = "Schließen";
inline constexpr std::string_view Take = "Übernehmen";
inline constexpr std::string_view Recording = "Sprungantwort wird aufgenommen: %1 s";
inline constexpr std::string_view Off = "–";
// The browser page's sentence when the test fails unexpectedly; the loop runs on.
inline constexpr std::string_view Failure =
    "Die Sprungantwort konnte nicht ausgewertet werden; der Regelkreis läuft weiter.";
// The rule table's columns; the last one holds the buttons "Übernehmen".
inline constexpr std::array<std::string_view, 9> Columns{
    "Regel",          "Regler",         "Kr",
    "Tn in s",        "Tv in s",        "Kr einstellbar",
    "Tn einstellbar", "Tv einstellbar", ""};
// The marks of the tangent construction.
inline constexpr std::string_view X0Mark = "x0";
inline constexpr std::string_view XEndMark = "x∞";
inline constexpr std::string_view TuMark = "Tu";
inline constexpr std::string_view TgMark = "Tg";

} // namespace kavlon::step_test_texts

namespace kavlon {

// `text` with "%1" replaced by `value`.
std::string WithNumber(std::string_view text, const std::string &value);

// The input dialog's explanation, with the test's longest time.
std::string StepInputWords(const NumberWords &numbers);

// Why no step is made when y1 is the output y0 already in force.
std::string StepRefusalWords(Real y0, const NumberWords &numbers);

// The note shown over the plant chart while the test records.
std::string StepRecordingWords(std::int32_t seconds, const NumberWords &numbers);

// The result's figures as rich text: the step, x0 and x-infinity, Ks, Tu,
// Tg and the slope, why a figure is missing, and the critical gain of the
// loop the test ran on where it has one.
std::string StepResultWords(const StepIdentification &id, const CriticalGain &critical,
                            const NumberWords &numbers);

// The rows of the result's rule table: the step response's rules where they
// apply, then the oscillation rules where the loop has a critical gain.
std::vector<TuningSuggestion> StepResultRows(const StepIdentification &id,
                                             const CriticalGain &critical);

// The cells of one row, without the button: as many as Columns less one.
std::vector<std::string> StepRuleCells(const TuningSuggestion &row, const NumberWords &numbers);

} // namespace kavlon
