// The browser page's core: one LoopSession as the window drives it, with the
// live charts' nine lists sampled within each tick as the window samples
// them (AddSample, AddScaleMark), laid out for the page as flat arrays that
// it reads as typed-array views into WebAssembly memory.
#include "charts/OCurve.h"
#include "engine/LoopState.h"
#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"
#include "session/LoopSession.h"
#include "web/core/WebEvaluation.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace kavlon {

namespace {

// The value range a chart spans (the window's charts read it from
// ChartValueRange in the Qt part of charts/; the page passes it in from the
// same table, through the facts it is built with).
struct Span {
    Real lo{0};
    Real hi{0};
};

} // namespace

class WebLoop final : public LoopListener {
public:
    WebLoop()
    {
        session_.AddListener(*this);
        LoopState start{};
        ResetLoopState(start, false, false, false);
        session_.Start(start, SwitchPositions{});
    }
    ~WebLoop() override { session_.RemoveListener(*this); }

    // The charts' geometry in device pixels: the window length, the plot's
    // height and bottom row, each chart's zero line, the pixels per chart
    // point, and the value spans of the controller and plant charts. Starts
    // empty lists, as the window's chart reset does.
    void SetChart(int windowLength, int plotHeight, int plotBottom, int controllerZero,
                  int plantZero, double ratio, double ctrlLo, double ctrlHi, double plantLo,
                  double plantHi)
    {
        windowLength_ = windowLength < MinTimeAxisLength ? MinTimeAxisLength : windowLength;
        plotHeight_ = plotHeight;
        plotBottom_ = plotBottom;
        zero_ = {controllerZero, plantZero};
        ratio_ = ratio;
        spans_ = {Span{static_cast<Real>(ctrlLo), static_cast<Real>(ctrlHi)},
                  Span{static_cast<Real>(plantLo), static_cast<Real>(plantHi)}};
        NewLists(session_.Loop());
    }

    void Tick() { session_.Tick(); }
    void Reset() { session_.Reset(); }
    void ChoosePlant(int index) { session_.ChoosePlant(index); }
    void StepValue(int which, bool up) { session_.StepValue(static_cast<SpinValue>(which), up); }
    void SetValue(int which, double v)
    {
        session_.LimitValue(static_cast<SpinValue>(which), static_cast<Real>(v));
    }
    void SetHandMode(bool on) { session_.SetHandMode(on); }
    void SetArwu(bool on) { session_.SetArwu(on); }
    void SetOption(bool on) { session_.SetOption(on); }
    void SetSpeed(int speed) { session_.SetSpeed(speed); }
    void StepSpeed(bool up) { session_.SetSpeed(SpeedStep(session_.Loop().Speed, up)); }

    int Speed() const { return session_.Loop().Speed; }
    int TimerPeriodMs() const { return TimerPeriod(SanitiseSpeed(session_.Loop().Speed)); }
    int TickCount() const { return session_.Loop().TickCount; }
    int Plant() const { return session_.Loop().PlantIndex; }
    bool HandMode() const { return session_.Loop().HandMode; }
    bool ArwuSwitch() const { return session_.Switches().arwu; }
    bool OptionSwitch() const { return session_.Switches().option; }
    bool HandSwitch() const { return session_.Switches().hand; }
    bool OptionEnabled() const
    {
        return OptionEnabledFor(session_.Loop().PlantIndex, session_.Loop().HandMode);
    }
    std::string OptionLabelText() const { return std::string(OptionLabelOf(session_.Loop())); }
    double Value(const std::string &name) const
    {
        const LoopState &s = session_.Loop();
        const Real v = name == "w"    ? s.w
                       : name == "x"  ? s.x
                       : name == "y"  ? s.y
                       : name == "Z"  ? s.Z
                       : name == "Kr" ? s.Kr
                       : name == "Tn" ? s.Tn
                       : name == "Tv" ? s.Tv
                       : name == "yp" ? s.yp
                       : name == "yi" ? s.yi
                       : name == "yd" ? s.yd
                                      : s.CompSignal;
        return static_cast<double>(v);
    }

    // Copies the lists into the flat arrays: per trace `count` rows (INT_MIN
    // where hidden) and values; per scale the marks' top and bottom rows (0
    // and 0 where none); returns the count.
    int Gather()
    {
        const int n = lists_.Curves[0] ? lists_.Curves[0]->Count() : 0;
        const std::size_t size = static_cast<std::size_t>(windowLength_ + 1);
        rows_.assign(CurveCount * size, INT_MIN);
        values_.assign(CurveCount * size, 0);
        marks_.assign(4 * size, 0);
        labels_.clear();
        for (int c = 0; c < CurveCount; ++c) {
            const TCurve &curve = *lists_.Curves[static_cast<std::size_t>(c)];
            for (int i = 0; i < n; ++i) {
                const TCurvePoint &p = curve[i];
                const std::size_t at = static_cast<std::size_t>(c) * size + static_cast<std::size_t>(i);
                values_[at] = static_cast<double>(p.Value);
                if (!p.Hidden && p.Sampled)
                    rows_[at] = p.PixelY;
            }
        }
        const TRunningScale *scales[] = {lists_.ControllerScale.get(), lists_.PlantScale.get()};
        for (std::size_t k = 0; k < 2; ++k) {
            const TRunningScale &scale = *scales[k];
            for (int i = 0; i < scale.Count() && i < n; ++i) {
                const TCurvePoint &e = scale[i];
                if (e.Hidden)
                    continue;
                const std::size_t at = (2 * k) * size + static_cast<std::size_t>(i);
                marks_[at] = e.MarkTop;
                marks_[at + size] = e.MarkBottom;
                if (k == 0 && (!e.SecondsLabel.empty() || !e.ModeText.empty()))
                    labels_ += std::to_string(i) + '\t' + e.SecondsLabel + '\t' + e.ModeText + '\n';
            }
        }
        return n;
    }
    emscripten::val Rows() const
    {
        return emscripten::val(emscripten::typed_memory_view(rows_.size(), rows_.data()));
    }
    emscripten::val Values() const
    {
        return emscripten::val(emscripten::typed_memory_view(values_.size(), values_.data()));
    }
    emscripten::val Marks() const
    {
        return emscripten::val(emscripten::typed_memory_view(marks_.size(), marks_.data()));
    }
    // "index\tseconds\tmode text\n" for each labelled entry of the time scale.
    std::string Labels() const { return labels_; }
    int Stride() const { return windowLength_ + 1; }
    // The menu "Auswertung" over this loop and its sample window.
    WebEvaluation *Evaluation() { return &evaluation_; }

    void Restarted(const LoopState &s) override { NewLists(s); }
    void Ticked(const LoopState &s) override
    {
        if (!lists_.Curves[0])
            return;
        SampleTraces(lists_, s, plotHeight_, plotBottom_, [this](CurveIndex curve) {
            const Span &span = spans_[curve == CurveW || curve == CurveX || curve == CurveZ ? 1 : 0];
            return std::pair<Real, Real>{span.lo, span.hi};
        });
        AddScaleMark(*lists_.ControllerScale, s, s.TickCount, zero_[0], ratio_);
        AddScaleMark(*lists_.PlantScale, s, s.TickCount, zero_[1], ratio_);
    }

private:
    void NewLists(const LoopState &s)
    {
        CreateCurves(lists_, windowLength_);
        CreateScales(lists_, windowLength_, s);
    }

    LoopSession session_;
    ChartLists lists_;
    WebEvaluation evaluation_{session_, lists_};
    int windowLength_{DefaultTimeAxisLength};
    int plotHeight_{0};
    int plotBottom_{0};
    std::array<int, 2> zero_{};
    double ratio_{1};
    std::array<Span, 2> spans_{};
    std::vector<std::int32_t> rows_;
    std::vector<double> values_;
    std::vector<std::int32_t> marks_;
    std::string labels_;
};

} // namespace kavlon

EMSCRIPTEN_BINDINGS(kavlon_web)
{
    using kavlon::WebLoop;
    emscripten::class_<WebLoop>("WebLoop")
        .constructor<>()
        .function("setChart", &WebLoop::SetChart)
        .function("tick", &WebLoop::Tick)
        .function("reset", &WebLoop::Reset)
        .function("choosePlant", &WebLoop::ChoosePlant)
        .function("stepValue", &WebLoop::StepValue)
        .function("setValue", &WebLoop::SetValue)
        .function("setHandMode", &WebLoop::SetHandMode)
        .function("setArwu", &WebLoop::SetArwu)
        .function("setOption", &WebLoop::SetOption)
        .function("setSpeed", &WebLoop::SetSpeed)
        .function("stepSpeed", &WebLoop::StepSpeed)
        .function("speed", &WebLoop::Speed)
        .function("timerPeriod", &WebLoop::TimerPeriodMs)
        .function("tickCount", &WebLoop::TickCount)
        .function("plant", &WebLoop::Plant)
        .function("handMode", &WebLoop::HandMode)
        .function("arwuSwitch", &WebLoop::ArwuSwitch)
        .function("optionSwitch", &WebLoop::OptionSwitch)
        .function("handSwitch", &WebLoop::HandSwitch)
        .function("optionEnabled", &WebLoop::OptionEnabled)
        .function("optionLabel", &WebLoop::OptionLabelText)
        .function("value", &WebLoop::Value)
        .function("gather", &WebLoop::Gather)
        .function("rows", &WebLoop::Rows)
        .function("values", &WebLoop::Values)
        .function("marks", &WebLoop::Marks)
        .function("labels", &WebLoop::Labels)
        .function("stride", &WebLoop::Stride)
        .function("evaluation", &WebLoop::Evaluation, emscripten::allow_raw_pointers());
}
