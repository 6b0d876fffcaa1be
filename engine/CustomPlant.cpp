/*
 * Maps the custom plant's values onto the fields of CustomPlantParameters through one switch
 * shared by the const and non-const ValueOf. It checks the values against the ranges and grids of
 * the CustomValues table. It resolves given values into parameters, where model values fall back
 * to their plant twin. It builds the plant's title text, and it computes the preview step response
 * through the engine's own SimulationStep.
 */
#include "engine/CustomPlant.h"

#include "engine/PlantTable.h"
#include "engine/Plants.h"

#include <cmath>

namespace kavlon {

namespace {

// Whole numbers as they are, others with one decimal and a comma: the gain
// lives on tenths.
std::string Number(Real v)
{
    // Rounds to tenths first. For example, 2.5 gives 25, so "2" plus ",5" makes "2,5"; 10 gives
    // 100, so "10".
    const long tenths = std::lrint(v * 10);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += ',' + std::to_string(tenths % 10);
    return text;
}

} // namespace

Real &ValueOf(CustomPlantParameters &p, CustomValue v)
{
    switch (v) {
    case CustomValue::Ks: return p.Ks;
    case CustomValue::T1: return p.T[0];
    case CustomValue::T2: return p.T[1];
    case CustomValue::T3: return p.T[2];
    case CustomValue::T4: return p.T[3];
    case CustomValue::Ti: return p.Ti;
    case CustomValue::Tt: return p.Tt;
    case CustomValue::ModelKs: return p.ModelKs;
    case CustomValue::ModelT1: return p.ModelT[0];
    case CustomValue::ModelT2: return p.ModelT[1];
    case CustomValue::ModelT3: return p.ModelT[2];
    case CustomValue::ModelT4: return p.ModelT[3];
    case CustomValue::ModelTt: return p.ModelTt;
    }
    // Reached only for a value outside the enumerators.
    return p.Ks;
}

Real ValueOf(const CustomPlantParameters &p, CustomValue v)
{
    // The cast only shares the switch; the value is returned by copy and nothing is written.
    return ValueOf(const_cast<CustomPlantParameters &>(p), v);
}

bool CustomValueFits(CustomValue which, Real v)
{
    const SpinRange &r = InfoOf(which).range;
    // Written as the negation of "in range" so that a NaN fails.
    if (!(v >= r.lo && v <= r.hi))
        return false;
    // On a tenths range the value is scaled by 10 before the whole-number test: 0.5 gives 5 and
    // fits, while 0.25 gives 2.5 and does not.
    const Real grid = r.tenths ? v * 10 : v;
    return grid == std::nearbyint(grid);
}

bool CustomParametersSound(const CustomPlantParameters &p)
{
    for (const CustomValueInfo &info : CustomValues)
        if (!CustomValueFits(info.which, ValueOf(p, info.which)))
            return false;
    return true;
}

CustomPlantParameters ResolveCustomPlant(const CustomValuesGiven &given)
{
    CustomPlantParameters p;
    // Plant values are resolved first so the second pass reads the finished twin. For example, a
    // given T1 of 20 with no ModelT1 gives ModelT1 20.
    for (const CustomValueInfo &info : CustomValues)
        if (!info.model)
            ValueOf(p, info.which) = given[static_cast<std::size_t>(info.which)].value_or(
                ValueOf(p, info.which));
    for (const CustomValueInfo &info : CustomValues)
        if (info.model)
            ValueOf(p, info.which) = given[static_cast<std::size_t>(info.which)].value_or(
                ValueOf(p, info.plantTwin));
    return p;
}

std::string CustomPlantDescription(const CustomPlantParameters &p)
{
    std::string text;
    auto add = [&text](const std::string &part) {
        if (!text.empty())
            text += ", ";
        text += part;
    };
    if (p.Ks != 1)
        add("Ks = " + Number(p.Ks));
    if (p.Ti > 0)
        add("I (Ti = " + Number(p.Ti) + " s)");
    std::string lags;
    int count = 0;
    // Counts only positive lags, in order: T = {20, 0, 5, 0} gives "PT2 (20 s, 5 s)".
    for (const Real T : p.T)
        if (T > 0) {
            lags += (count++ == 0 ? "" : ", ") + Number(T) + " s";
        }
    if (count > 0)
        add("PT" + std::to_string(count) + " (" + lags + ")");
    if (p.Tt > 0)
        add("Tt = " + Number(p.Tt) + " s");
    // With no part at all, the plant is a pure gain of 1.
    if (text.empty())
        text = "P (Ks = 1)";
    return text;
}

std::string PlantTitleOf(int plantIndex, const CustomPlantParameters &custom)
{
    if (plantIndex == CustomPlantIndex)
        return std::string(CustomPlantInfo.title) + ": " + CustomPlantDescription(custom);
    const PlantInfo *info = PlantInfoOf(plantIndex);
    return info ? std::string(info->title) : std::string();
}

void CustomPlantStepResponse(const CustomPlantParameters &p, Real y1, std::span<Real> x)
{
    LoopState s;
    s.PlantIndex = CustomPlantIndex;
    s.Custom = p;
    // Reset to rest before y is set, so the step starts from the rest state.
    ResetLoopState(s, false, false, true);
    s.y = y1;
    // One sample per tick, taken after the step.
    for (Real &sample : x) {
        SimulationStep(s);
        sample = s.x;
    }
}

} // namespace kavlon
