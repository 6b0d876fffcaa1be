// ResetLoopState against every field of LoopState: a reset restarts the loop
// from a fresh state and keeps only the operator's settings, whatever fields
// the state gains.
#include "engine/LoopState.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

using kavlon::LoopState;
using kavlon::Real;
using kavlon::RealLine;

namespace {

// Converts to any field type, so that brace initialisation with n of them
// compiles exactly when the aggregate has at least n fields.
struct AnyField {
    // The operator is only declared; it is used solely inside the unevaluated requires expression
    // below, so no definition is needed.
    template <typename T> operator T() const;
};

// Each step tries one more AnyField and recurses, returning the last count that still compiled.
// For an aggregate of 33 fields, T{33 AnyFields} compiles and T{34} does not, so the result is 33.
template <typename T, typename... Given> constexpr std::size_t FieldCount()
{
    if constexpr (requires { T{Given{}..., AnyField{}}; })
        return FieldCount<T, Given..., AnyField>();
    else
        return sizeof...(Given);
}

// The names follow declaration order and must match the bindings in Fields, because ForEachField
// pairs the name and the fields by index.
constexpr const char *FieldNames[] = {"PlantIndex",
                                      "Speed",
                                      "TickCount",
                                      "w",
                                      "x",
                                      "y",
                                      "Z",
                                      "yp",
                                      "yi",
                                      "yd",
                                      "PlantOutput",
                                      "PlantSignal",
                                      "CompSignal",
                                      "Kr",
                                      "Tn",
                                      "Tv",
                                      "PrevError",
                                      "PrevX",
                                      "LagState1",
                                      "LagState2",
                                      "LagState3",
                                      "SetPointMean",
                                      "IntegratorState",
                                      "PrevIntegratorInput",
                                      "DelayLine",
                                      "ModelDelayLine",
                                      "SetPointHistory",
                                      "ARWUOn",
                                      "TotKOn",
                                      "StrKOn",
                                      "HandMode",
                                      "Custom",
                                      "CustomState"};

// When a field is added or removed, compilation stops here until the list and the bindings in
// Fields are updated.
static_assert(FieldCount<LoopState>() == std::size(FieldNames),
              "LoopState's fields changed: list them in FieldNames and Fields so that the "
              "reset test covers every one");

// Every field of `s`, in declaration order.
auto Fields(LoopState &s)
{
    // A structured binding must name exactly as many fields as the aggregate has, so this line
    // fails to compile on any other count as well.
    auto &[f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19,
           f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32] = s;
    // std::tie yields a tuple of references, so visitors write into `s` itself.
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32);
}

// The comma fold calls `visit` once per index in declaration order. Each call passes the field's
// name, a's field and b's field.
template <typename F> void ForEachField(LoopState &a, LoopState &b, F &&visit)
{
    // Both tuples hold references into `a` and `b`, so `visit` reads and writes the states
    // themselves.
    auto fa = Fields(a);
    auto fb = Fields(b);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (visit(FieldNames[I], std::get<I>(fa), std::get<I>(fb)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(fa)>>{});
}

// Gives field number `n` a value unlike its default (`d`).
template <typename T> void Unlike(T &field, const T &d, int n)
{
    // A bool is flipped. Each RealLine entry at index 1..size gets an offset of 1000*n + i + 0.25;
    // for example n = 5 and i = 2 gives d[2] + 5002.25, which differs from the default and from
    // every other line's entries. Any other field becomes d + 3 + n, so a field numbered 2 with
    // default 0 becomes 5.
    if constexpr (std::is_same_v<T, bool>)
        field = !d;
    else if constexpr (std::is_same_v<T, RealLine>)
        for (int i = 1; i <= static_cast<int>(d.entries.size()); ++i)
            field[i] = d[i] + 1000 * n + i + 0.25L;
    else if constexpr (std::is_same_v<T, kavlon::CustomPlantParameters>) {
        // Same compares this type with ==, so changing a few members is enough for it to differ.
        field.Ks = d.Ks + n;
        field.T[3] = d.T[3] + n;
        field.ModelTt = d.ModelTt + n;
    } else if constexpr (std::is_same_v<T, kavlon::CustomPlantState>) {
        // Same compares Lag, Integrator and the entries of Line and ModelLine, and one changed
        // member in that set is enough.
        field.Lag[2] = d.Lag[2] + n;
        field.Integrator = d.Integrator + n;
        field.Line[kavlon::CustomDelayLine::Size] = n;
        field.ModelLine[1] = n;
    } else
        field = static_cast<T>(d + 3 + n);
}

// A RealLine is compared by its entries and a CustomPlantState member by member as listed; every
// other type is compared with ==.
template <typename T> bool Same(const T &a, const T &b)
{
    if constexpr (std::is_same_v<T, RealLine>)
        return a.entries == b.entries;
    else if constexpr (std::is_same_v<T, kavlon::CustomPlantState>)
        return a.Lag == b.Lag && a.Integrator == b.Integrator
               && a.PrevIntegratorInput == b.PrevIntegratorInput
               && a.Line.entries == b.Line.entries && a.ModelLag == b.ModelLag
               && a.ModelLine.entries == b.ModelLine.entries;
    else
        return a == b;
}

// A state in which every field differs from a fresh one.
LoopState Busy()
{
    LoopState s;
    LoopState fresh{};
    int n = 0;
    // `n` numbers the fields in order, so each field's new value carries its own offset.
    ForEachField(s, fresh, [&n](const char *, auto &field, auto &d) { Unlike(field, d, n++); });
    // This second pass proves that every field left its default, so the reset test can tell a
    // field that was restored from one that was never touched.
    ForEachField(s, fresh, [](const char *name, auto &field, auto &d) {
        EXPECT_FALSE(Same(field, d)) << name << " still has its default";
    });
    return s;
}

} // namespace

TEST(ResetLoopState, RestartsEveryFieldAndKeepsTheSettings)
{
    struct Switches {
        bool arwu, option, hand;
    };
    // The two rows hold opposite values, so each flag is seen both set and cleared by a reset.
    for (const Switches sw : {Switches{true, false, true}, Switches{false, true, false}}) {
        LoopState s = Busy();
        // A fresh state with what a reset keeps: the operator's settings and
        // the flags from the switches.
        LoopState expected{};
        expected.PlantIndex = s.PlantIndex;
        expected.Speed = s.Speed;
        expected.w = s.w;
        expected.Z = s.Z;
        expected.Kr = s.Kr;
        expected.Tn = s.Tn;
        expected.Tv = s.Tv;
        expected.Custom = s.Custom;
        expected.ARWUOn = sw.arwu;
        expected.TotKOn = sw.option;
        expected.StrKOn = sw.option;
        expected.HandMode = sw.hand;

        kavlon::ResetLoopState(s, sw.arwu, sw.option, sw.hand);
        // Every field is compared, including the working state, which must be back at the fresh
        // state's values.
        ForEachField(s, expected, [&](const char *name, auto &got, auto &want) {
            EXPECT_TRUE(Same(got, want))
                << name << " after a reset with switches " << sw.arwu << sw.option << sw.hand;
        });
    }
}
