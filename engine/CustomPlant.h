#pragma once

#include "engine/LoopState.h"
#include "engine/OperatorValues.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavlon {

// The custom plant's values, in the order the dialog, the experiment file's
// section and kavlon-sim's options list them.
enum class CustomValue { Ks, T1, T2, T3, T4, Ti, Tt, ModelKs, ModelT1, ModelT2, ModelT3, ModelT4, ModelTt };

inline constexpr std::size_t CustomValueCount = 13;

// One value: its key in the experiment file and the settings store, its
// kavlon-sim option, its caption, its range and arrow step (as the operator's
// values have them) and, for a model value, the plant value it defaults to.
struct CustomValueInfo {
    CustomValue which;
    std::string_view key;
    std::string_view option;
    std::string_view caption;
    SpinRange range;
    bool model;
    CustomValue plantTwin; // the plant's value a model value starts equal to
};

inline constexpr SpinRange CustomGainRange{0.1L, 0.1L, 10, true};
inline constexpr SpinRange CustomLagRange{1, 0, 200, false};

inline constexpr std::array<CustomValueInfo, CustomValueCount> CustomValues{{
    {CustomValue::Ks, "Ks", "--ks", "Verstärkung Ks", CustomGainRange, false, CustomValue::Ks},
    {CustomValue::T1, "T1", "--t1", "Zeitkonstante T1 in s", CustomLagRange, false, CustomValue::T1},
    {CustomValue::T2, "T2", "--t2", "Zeitkonstante T2 in s", CustomLagRange, false, CustomValue::T2},
    {CustomValue::T3, "T3", "--t3", "Zeitkonstante T3 in s", CustomLagRange, false, CustomValue::T3},
    {CustomValue::T4, "T4", "--t4", "Zeitkonstante T4 in s", CustomLagRange, false, CustomValue::T4},
    {CustomValue::Ti, "Ti", "--ti", "Integrierzeit Ti in s", {1, 0, 1000, false}, false, CustomValue::Ti},
    {CustomValue::Tt, "Tt", "--tt", "Totzeit Tt in s", {1, 0, CustomMaxDeadTime, false}, false,
     CustomValue::Tt},
    {CustomValue::ModelKs, "Modell_Ks", "--model-ks", "Modell: Verstärkung Ks", CustomGainRange, true,
     CustomValue::Ks},
    {CustomValue::ModelT1, "Modell_T1", "--model-t1", "Modell: Zeitkonstante T1 in s", CustomLagRange,
     true, CustomValue::T1},
    {CustomValue::ModelT2, "Modell_T2", "--model-t2", "Modell: Zeitkonstante T2 in s", CustomLagRange,
     true, CustomValue::T2},
    {CustomValue::ModelT3, "Modell_T3", "--model-t3", "Modell: Zeitkonstante T3 in s", CustomLagRange,
     true, CustomValue::T3},
    {CustomValue::ModelT4, "Modell_T4", "--model-t4", "Modell: Zeitkonstante T4 in s", CustomLagRange,
     true, CustomValue::T4},
    {CustomValue::ModelTt, "Modell_Tt", "--model-tt", "Modell: Totzeit Tt in s",
     {1, 0, CustomMaxDeadTime, false}, true, CustomValue::Tt},
}};

constexpr const CustomValueInfo &InfoOf(CustomValue v)
{
    return CustomValues[static_cast<std::size_t>(v)];
}

// The value's place in the parameters.
Real &ValueOf(CustomPlantParameters &p, CustomValue v);
Real ValueOf(const CustomPlantParameters &p, CustomValue v);

// The values someone gave (an experiment file's section, kavlon-sim's options,
// the settings store); the others take their defaults: a model value that of
// its plant twin as it came out.
using CustomValuesGiven = std::array<std::optional<Real>, CustomValueCount>;
CustomPlantParameters ResolveCustomPlant(const CustomValuesGiven &given);

// Whether `v` may be the custom value `which`: in its range and on its grid
// (tenths for Ks, whole seconds for the rest).
bool CustomValueFits(CustomValue which, Real v);

// Whether every value lies in its range and, for Ks and the whole-numbered
// values, on its grid (tenths for Ks, whole seconds for the rest).
bool CustomParametersSound(const CustomPlantParameters &p);

// The structure in a few words for the title panel and the pictures, e.g.
// "Ks = 2, PT2 (20 s, 5 s), Tt = 4 s" or "I (Ti = 50 s), PT1 (10 s)"; a gain
// of 1 goes unsaid. Numbers with a decimal comma.
std::string CustomPlantDescription(const CustomPlantParameters &p);

// The plant's title as its title panel and the pictures show it: the table's
// title for A..G, "Eigene Strecke: " with the description for the custom
// plant, empty for any other index.
std::string PlantTitleOf(int plantIndex, const CustomPlantParameters &custom);

// The step response a teacher checks a custom plant by: the plant alone in
// manual mode, from rest, with y = CustomPreviewY from the first tick on,
// over CustomPreviewSeconds.
inline constexpr int CustomPreviewSeconds = 300;
inline constexpr Real CustomPreviewY = 50;

// The texts of the dialog that builds the plant, in the window and in the
// page. "%1" in the model group's title is the option's label; "%1" and "%2"
// in the preview's title are CustomPreviewY and CustomPreviewSeconds.
inline constexpr std::string_view CustomPlantGroupTitle = "Strecke";
inline constexpr std::string_view CustomModelGroupTitle = "Modell der Totzeitkompensation (%1)";
inline constexpr std::string_view CustomModelNote =
    "Nur mit einer Totzeit Tt > 0 s und im Regelbetrieb wirksam.";
inline constexpr std::string_view CustomPreviewTitle =
    "Sprungantwort der Strecke allein: y springt bei t = 0 s von 0 auf %1 %, x über %2 s";

// x after tick 1, 2, ... x.size() of that run with output y1, through the
// engine's own tick (ControllerStep in manual mode, then CustomPlantStep):
// what kavlon-sim --plant X --mode hand --y y1 writes in its x column.
void CustomPlantStepResponse(const CustomPlantParameters &p, Real y1, std::span<Real> x);

} // namespace kavlon
