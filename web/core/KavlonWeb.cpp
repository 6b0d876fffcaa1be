// The browser page's core: one LoopSession as the window drives it, with the
// live charts' nine lists sampled within each tick as the window samples
// them (AddSample, AddScaleMark), laid out for the page as flat arrays that
// it reads as typed-array views into WebAssembly memory.
#include "analysis/CsvWriter.h"
#include "analysis/FrequencyResponse.h"
#include "analysis/MeasuredDataTexts.h"
#include "charts/ExportLayout.h"
#include "charts/OCurve.h"
#include "engine/CustomPlant.h"
#include "engine/LoopState.h"
#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"
#include "engine/RealText.h"
#include "experiment/ExperimentSheet.h"
#include "session/ExperimentRun.h"
#include "session/LoopSession.h"
#include "web/core/WebEvaluation.h"
#include "web/core/WebStepTest.h"
#include "web/core/WebTuningMap.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// The custom plant's values from the page as texts, one a line in the value
// table's order, read as the settings store reads them: a text that is no
// number, or one off its range or grid, counts as absent and takes its
// default. `snap` puts a number typed into the dialog on its grid and into
// its range first, as the window's spin boxes do.
CustomPlantParameters CustomFromTexts(const std::string &texts, bool snap)
{
    CustomValuesGiven given{};
    std::size_t at = 0;
    for (const CustomValueInfo &info : CustomValues) {
        const std::size_t end = std::min(texts.find('\n', at), texts.size());
        const std::string text = at < texts.size() ? texts.substr(at, end - at) : std::string();
        at = end + 1;
        Real v = 0;
        if (!ReadRealText(text, v))
            continue;
        if (snap) {
            const SpinRange &r = info.range;
            v = r.tenths ? static_cast<Real>(std::llrint(v * 10)) / 10
                         : static_cast<Real>(std::llrint(v));
            v = std::clamp(v, r.lo, r.hi);
        }
        if (CustomValueFits(info.which, v))
            given[static_cast<std::size_t>(info.which)] = v;
    }
    return ResolveCustomPlant(given);
}

std::string CustomTexts(const CustomPlantParameters &p)
{
    std::string out;
    for (const CustomValueInfo &info : CustomValues) {
        char text[RealTextCapacity];
        out.append(text, WriteRealText(text, ValueOf(p, info.which)));
        out += '\n';
    }
    return out;
}

// Numbers as a German reader reads them: at most 15 significant digits,
// a decimal comma, points between groups of the whole part, never "-0".
std::string GermanValue(Real v)
{
    if (!std::isfinite(v))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.15Lg", v == 0 ? Real{0} : v);
    std::string plain = text;
    const bool negative = !plain.empty() && plain[0] == '-';
    if (negative)
        plain.erase(0, 1);
    const std::size_t point = std::min(plain.find('.'), plain.size());
    std::string whole = plain.substr(0, point);
    for (std::size_t i = whole.size(); i > 3; i -= 3)
        whole.insert(i - 3, 1, '.');
    std::string out = (negative ? "-" : "") + whole;
    if (point < plain.size())
        out += ',' + plain.substr(point + 1);
    return out;
}

std::string GermanCount(long long n) { return GermanValue(static_cast<Real>(n)); }

} // namespace

class WebLoop final : public LoopListener {
public:
    WebLoop()
    {
        session_.AddListener(*this);
        session_.RecordMeasured(true);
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

    // One tick, then the experiment's changes due after it.
    void Tick()
    {
        session_.Tick();
        stepTest_.AfterTick();
        run_.AfterTick(session_.Loop().TickCount);
    }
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
    bool OptionEnabled() const { return OptionEnabledFor(session_.Loop()); }
    std::string PlantTitle() const
    {
        return PlantTitleOf(session_.Loop().PlantIndex, session_.Loop().Custom);
    }

    // ---- the custom plant (texts: one value a line, in the table's order)

    std::string CustomValueTexts() const { return CustomTexts(session_.Loop().Custom); }
    // The values as they would be taken: stored texts as they are, typed
    // ones (`snap`) on their grid.
    std::string ResolveCustom(const std::string &texts, bool snap) const
    {
        return CustomTexts(CustomFromTexts(texts, snap));
    }
    // Takes the values for the next start; the caller then chooses the plant.
    void SetCustomPlant(const std::string &texts)
    {
        session_.SetCustomPlant(CustomFromTexts(texts, true));
    }
    std::string CustomDescription(const std::string &texts) const
    {
        return PlantTitleOf(CustomPlantIndex, CustomFromTexts(texts, true));
    }
    emscripten::val CustomStepResponse(const std::string &texts)
    {
        std::vector<Real> x(CustomPreviewSeconds);
        CustomPlantStepResponse(CustomFromTexts(texts, true), CustomPreviewY, x);
        preview_.assign(x.begin(), x.end());
        return emscripten::val(emscripten::typed_memory_view(preview_.size(), preview_.data()));
    }

    // ---- experiments: `frontEnd` is the page's object with choosePlant,
    // setTimeAxis and setSpeed, run as the window's own commands would.

    // Reads `text`; returns the German message for a file the reader refuses
    // (the loop untouched), or empty once the experiment has started.
    std::string LoadExperiment(emscripten::val bytes, const std::string &fileName,
                               emscripten::val frontEnd)
    {
        const std::vector<std::uint8_t> data =
            emscripten::convertJSArrayToNumberVector<std::uint8_t>(bytes);
        ExperimentReadResult r = ReadExperiment(
            std::string_view(reinterpret_cast<const char *>(data.data()), data.size()));
        if (!r.ok())
            return ExperimentRefusedText(fileName, r.error);
        run_.Load(std::move(r.experiment), FrontEndOf(frontEnd));
        return {};
    }
    void RestartExperiment(emscripten::val frontEnd) { run_.Restart(FrontEndOf(frontEnd)); }
    void CloseExperiment() { run_.Close(); }
    bool ExperimentLoaded() const { return run_.Loaded(); }
    std::string ExperimentTitle(const std::string &fileName) const
    {
        return run_.Loaded() ? ExperimentSheetTitle(*run_.Current(), fileName) : std::string();
    }
    std::string ExperimentSheet(const std::string &fileName) const
    {
        if (!run_.Loaded())
            return {};
        return ExperimentSheetHtml(*run_.Current(), fileName, {GermanValue, GermanCount});
    }
    // The file "Einstellungen als Versuch speichern…" writes; `note` is the
    // German note when the changes had to be left out, else empty.
    emscripten::val ExperimentToSaveText(int timeAxis) const
    {
        const ExperimentSaveText saved = ExperimentToSave(session_, run_.Current(), timeAxis);
        emscripten::val out = emscripten::val::object();
        out.set("text", saved.text);
        out.set("note", saved.eventsDropped ? std::string(EventsDroppedNote) : std::string());
        return out;
    }
    // A stop the experiment scheduled, once: the page pauses its timer.
    bool TakeStop()
    {
        const bool stop = stopDue_;
        stopDue_ = false;
        return stop;
    }

    // ---- measured data

    // The notice, once a run, that the recording is full; else empty.
    std::string TakeFullNotice()
    {
        MeasuredRun &measured = session_.Measured();
        if (!measured.TakeFullNotice())
            return {};
        return MeasuredFullText(GermanCount(static_cast<long long>(measured.Size())),
                                GermanCount(static_cast<long long>(measured.Size() / 3600)));
    }

    bool MeasuredEmpty() const { return session_.Measured().Empty(); }
    std::string MeasuredFileNameOf(const std::string &stamp) const
    {
        return MeasuredFileName(session_.Measured().Start(), stamp);
    }
    // The recording as the window saves it; `date` is the German date line's
    // moment ("08.12.2026 09:30:00").
    std::string MeasuredCsv(bool german, const std::string &date) const
    {
        CsvTitle title;
        title.Program = "Kavlon 2 " KAVLON_VERSION;
        title.Date = date;
        title.Start = session_.Measured().Start();
        if (run_.Loaded())
            title.Experiment = run_.Current()->title;
        std::string out;
        CsvWriter csv(
            [&out](const char *data, std::size_t size) {
                out.append(data, size);
                return true;
            },
            german ? CsvForm::German : CsvForm::International);
        WriteMeasuredRun(session_.Measured(), title, csv);
        return out;
    }
    // The items of the printed page or the clipboard picture, one a line:
    // the part (0 text, 1 the controller's chart, 2 the plant's), x, y, width,
    // height and the text, tab-separated. The page passes the titles and
    // read-outs as it shows them, as the window reads its panels.
    std::string ExportLayoutText(int width, int fontSize, int spacing, int margin, int plotLeft,
                                 bool printInColor, const std::string &controllerTitle,
                                 const std::string &tv, const std::string &tn,
                                 const std::string &kr, const std::string &figuresLine) const
    {
        ExportWords words =
            ExportWordsOf(session_.Loop(), controllerTitle, tv, tn, kr, printInColor);
        words.FiguresLine = figuresLine;
        std::string out;
        for (const ExportItem &item : ExportDocumentLayout(
                 ExportParams{width, fontSize, spacing, margin}, words, plotLeft))
            out += std::to_string(static_cast<int>(item.part)) + '\t' + std::to_string(item.x)
                   + '\t' + std::to_string(item.y) + '\t' + std::to_string(item.width) + '\t'
                   + std::to_string(item.height) + '\t' + item.text + '\n';
        return out;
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
                const std::size_t at =
                    static_cast<std::size_t>(c) * size + static_cast<std::size_t>(i);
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
    // "Sprungantwort auswerten…" on this loop, drawn over its plant chart.
    WebStepTest *StepTest() { return &stepTest_; }
    // "Kennfeld…" over this loop.
    WebTuningMap *TuningMap() { return &tuningMap_; }

    void Restarted(const LoopState &s) override
    {
        NewLists(s);
        run_.LoopRestarted();
    }
    void Applied(const ScheduledEvent &e) override
    {
        if (e.kind == ScheduledEvent::Kind::stop)
            stopDue_ = true;
        // Marks the next tick on the running time scales ("w=300"), as the
        // window's charts do.
        const std::string text = EventMarkText(e);
        if (text.empty() || !lists_.ControllerScale)
            return;
        for (TRunningScale *scale : {lists_.ControllerScale.get(), lists_.PlantScale.get()}) {
            if (!scale->PendingMark.empty())
                scale->PendingMark += ' ';
            scale->PendingMark += text;
        }
    }
    void Ticked(const LoopState &s) override
    {
        if (!lists_.Curves[0])
            return;
        SampleTraces(lists_, s, plotHeight_, plotBottom_, [this](CurveIndex curve) {
            const Span &span =
                spans_[curve == CurveW || curve == CurveX || curve == CurveZ ? 1 : 0];
            return std::pair<Real, Real>{span.lo, span.hi};
        });
        AddScaleMark(*lists_.ControllerScale, s, s.TickCount, zero_[0], ratio_);
        AddScaleMark(*lists_.PlantScale, s, s.TickCount, zero_[1], ratio_);
    }

    // The frequency view of the loop as it stands (the window's
    // "Frequenzgang…"): computed again only when something it shows changed;
    // true when it was. Then FrequencyPoints holds ω, |L| in dB, φ in degrees,
    // Re L and Im L of each point, FrequencyFigures ω_D, φ_R, ω_π, A_R, A_R in
    // dB, Kr_krit and T_krit (NaN where absent).
    bool FrequencyUpdate(int points)
    {
        const LoopState &s = session_.Loop();
        if (frequencyShown_ && frequencyPoints_ == points && SameFrequencyView(*frequencyShown_, s))
            return false;
        frequencyShown_ = s;
        frequencyPoints_ = points;
        openLoop_ = std::make_unique<OpenLoop>(s);
        frequencyResponse_ = FrequencyResponse(*openLoop_, points);
        const StabilityMargins m = MarginsOf(*openLoop_);
        krKrit_ = CriticalGainOf(s);
        frequencyFlat_.clear();
        for (const FrequencyPoint &p : frequencyResponse_)
            for (Real v : {p.omega, p.amplitudeDb, p.phaseDeg, p.L.real(), p.L.imag()})
                frequencyFlat_.push_back(static_cast<double>(v));
        const std::optional<Real> figures[] = {m.omegaD,     m.phaseMarginDeg, m.omegaPi,
                                               m.gainMargin, m.gainMarginDb,   krKrit_.krKrit,
                                               krKrit_.tKrit};
        frequencyFigures_.clear();
        for (const std::optional<Real> &f : figures)
            frequencyFigures_.push_back(f ? static_cast<double>(*f) : std::nan(""));
        return true;
    }
    emscripten::val FrequencyPoints() const
    {
        return emscripten::val(
            emscripten::typed_memory_view(frequencyFlat_.size(), frequencyFlat_.data()));
    }
    emscripten::val FrequencyFigures() const
    {
        return emscripten::val(
            emscripten::typed_memory_view(frequencyFigures_.size(), frequencyFigures_.data()));
    }
    // What the cursor reads at ω: ω, |L| in dB, φ (on the branch of the
    // response there), Re L and Im L.
    emscripten::val FrequencyAt(double omega)
    {
        cursor_ = {};
        if (openLoop_) {
            const FrequencyPoint p =
                FrequencyPointAt(*openLoop_, frequencyResponse_, static_cast<Real>(omega));
            cursor_ = {static_cast<double>(p.omega), static_cast<double>(p.amplitudeDb),
                       static_cast<double>(p.phaseDeg), static_cast<double>(p.L.real()),
                       static_cast<double>(p.L.imag())};
        }
        return emscripten::val(emscripten::typed_memory_view(cursor_.size(), cursor_.data()));
    }
    // "Schwingversuch": a P controller at the critical gain, in controller
    // mode, as the window's button sets it.
    void Oscillate()
    {
        if (!krKrit_.krKrit)
            return;
        session_.TakeControllerValues(*krKrit_.krKrit, 0, 0);
    }

private:
    static ExperimentRun::FrontEnd FrontEndOf(emscripten::val frontEnd)
    {
        return {[frontEnd](int plant) { frontEnd.call<void>("choosePlant", plant); },
                [frontEnd](int axis) { frontEnd.call<void>("setTimeAxis", axis); },
                [frontEnd](int speed) { frontEnd.call<void>("setSpeed", speed); }};
    }

    void NewLists(const LoopState &s)
    {
        CreateCurves(lists_, windowLength_);
        CreateScales(lists_, windowLength_, s);
    }

    LoopSession session_;
    std::optional<LoopState> frequencyShown_;
    int frequencyPoints_{0};
    std::unique_ptr<OpenLoop> openLoop_;
    std::vector<FrequencyPoint> frequencyResponse_;
    CriticalGain krKrit_;
    std::vector<double> frequencyFlat_;
    std::vector<double> frequencyFigures_;
    std::array<double, 5> cursor_{};
    ExperimentRun run_{session_};
    bool stopDue_{false};
    std::vector<double> preview_;
    ChartLists lists_;
    WebEvaluation evaluation_{session_, lists_};
    WebStepTest stepTest_{session_, evaluation_};
    WebTuningMap tuningMap_{session_};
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
        .function("plantTitle", &WebLoop::PlantTitle)
        .function("customValueTexts", &WebLoop::CustomValueTexts)
        .function("resolveCustom", &WebLoop::ResolveCustom)
        .function("setCustomPlant", &WebLoop::SetCustomPlant)
        .function("customDescription", &WebLoop::CustomDescription)
        .function("customStepResponse", &WebLoop::CustomStepResponse)
        .function("loadExperiment", &WebLoop::LoadExperiment)
        .function("restartExperiment", &WebLoop::RestartExperiment)
        .function("closeExperiment", &WebLoop::CloseExperiment)
        .function("experimentLoaded", &WebLoop::ExperimentLoaded)
        .function("experimentTitle", &WebLoop::ExperimentTitle)
        .function("experimentSheet", &WebLoop::ExperimentSheet)
        .function("experimentToSave", &WebLoop::ExperimentToSaveText)
        .function("takeStop", &WebLoop::TakeStop)
        .function("takeFullNotice", &WebLoop::TakeFullNotice)
        .function("measuredEmpty", &WebLoop::MeasuredEmpty)
        .function("measuredFileName", &WebLoop::MeasuredFileNameOf)
        .function("measuredCsv", &WebLoop::MeasuredCsv)
        .function("exportLayout", &WebLoop::ExportLayoutText)
        .function("value", &WebLoop::Value)
        .function("gather", &WebLoop::Gather)
        .function("rows", &WebLoop::Rows)
        .function("values", &WebLoop::Values)
        .function("marks", &WebLoop::Marks)
        .function("labels", &WebLoop::Labels)
        .function("stride", &WebLoop::Stride)
        .function("frequencyUpdate", &WebLoop::FrequencyUpdate)
        .function("frequencyPoints", &WebLoop::FrequencyPoints)
        .function("frequencyFigures", &WebLoop::FrequencyFigures)
        .function("frequencyAt", &WebLoop::FrequencyAt)
        .function("oscillate", &WebLoop::Oscillate)
        .function("evaluation", &WebLoop::Evaluation, emscripten::allow_raw_pointers())
        .function("stepTest", &WebLoop::StepTest, emscripten::allow_raw_pointers())
        .function("tuningMap", &WebLoop::TuningMap, emscripten::allow_raw_pointers());
}
