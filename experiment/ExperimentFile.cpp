/*
 * Reads and writes an experiment file made of Schlüssel=Wert lines under the sections [Versuch],
 * [Ablauf] and [Eigene Strecke], where ; or # starts a comment line. ReadExperiment walks the text
 * once and checks each line as UTF-8 without control characters. It hands settings, custom values
 * and timed changes to ReadSetting, ReadCustomValue and ReadEvent, which return a German Refusal
 * on the first bad value, and any refusal empties the whole result and names the line. Checks that
 * need the whole file run after the loop, and WriteExperiment writes the same format so that
 * ReadExperiment reads it back.
 */
#include "experiment/ExperimentFile.h"

#include "engine/PlantTable.h"
#include "engine/RealText.h"
#include "experiment/ValueText.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

namespace kavlon {

namespace {

// The keys of [Versuch]; the two values with umlauts may also be written
// with them, as a teacher types them.
enum class Key {
    Titel,
    Aufgabe,
    Regelstrecke,
    Betrieb,
    Sollwert,
    Stoergroesse,
    Kr,
    Tn,
    Tv,
    Stellgroesse,
    ARWU,
    Option,
    Zeitachse,
    Rechengeschwindigkeit,
    Stop, // only in [Ablauf]
};

struct KeyName {
    std::string_view name;
    Key key;
};

// Seventeen names for fifteen keys: each umlaut spelling follows its ASCII form, so NameOf, taking
// the first match, words messages with the ASCII name, and both spellings count as one key in the
// duplicate check.
constexpr std::array<KeyName, 17> KeyNames{{
    {"Titel", Key::Titel},
    {"Aufgabe", Key::Aufgabe},
    {"Regelstrecke", Key::Regelstrecke},
    {"Betrieb", Key::Betrieb},
    {"Sollwert", Key::Sollwert},
    {"Stoergroesse", Key::Stoergroesse},
    {"Störgröße", Key::Stoergroesse},
    {"Kr", Key::Kr},
    {"Tn", Key::Tn},
    {"Tv", Key::Tv},
    {"Stellgroesse", Key::Stellgroesse},
    {"Stellgröße", Key::Stellgroesse},
    {"ARWU", Key::ARWU},
    {"Option", Key::Option},
    {"Zeitachse", Key::Zeitachse},
    {"Rechengeschwindigkeit", Key::Rechengeschwindigkeit},
    {"Stop", Key::Stop},
}};

// The name a key is written with: the first in the table.
std::string_view NameOf(Key key)
{
    for (const KeyName &k : KeyNames)
        if (k.key == key)
            return k.name;
    return {};
}

// The custom plant's word in Regelstrecke= and the name of its section.
constexpr std::string_view CustomPlantWord = "Eigene";
constexpr std::string_view CustomSection = "Eigene Strecke";

bool NameIs(std::string_view written, std::string_view name)
{
    return SameWordAnyCase(written, name);
}

std::optional<Key> KeyOf(std::string_view written)
{
    for (const KeyName &k : KeyNames)
        if (NameIs(written, k.name))
            return k.key;
    return std::nullopt;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The length of the valid UTF-8 sequence at the start of s, or 0.
std::size_t Utf8SequenceLength(std::string_view s)
{
    // Precondition: s is not empty. The bytes C3 A4 give 2. Lead bytes C0, C1 and F5 and above are
    // refused, as are a truncated sequence and a continuation byte outside its range.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80)
        return 1;
    std::size_t n = 0;
    // The second byte's range narrows for E0, ED, F0 and F4, which refuses overlong forms,
    // surrogates and code points beyond U+10FFFF.
    unsigned lo = 0x80, hi = 0xBF; // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF)
        n = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (s.size() < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF))
            return 0;
    }
    return n;
}

// "kein UTF-8-Text", "Steuerzeichen" or empty when the line is sound text.
std::string LineTextFault(std::string_view line)
{
    while (!line.empty()) {
        const std::size_t n = Utf8SequenceLength(line);
        if (n == 0)
            return "Die Datei ist kein UTF-8-Text.";
        const auto c = static_cast<unsigned char>(line[0]);
        // Only single-byte characters are tested for control codes, and a tab passes, since blanks
        // inside a line may be tabs.
        if (n == 1 && (c < 0x20 || c == 0x7F) && c != '\t')
            return "Steuerzeichen gehören nicht in einen Versuch.";
        line.remove_prefix(n);
    }
    return {};
}

// A user's text in German quotes, cut after 40 characters.
std::string Quoted(std::string_view s)
{
    constexpr std::size_t MaxCharacters = 40;
    std::size_t bytes = 0;
    std::size_t characters = 0;
    // An invalid byte counts as one character, so the walk always moves on; a text of 45 ASCII
    // characters keeps its first 40 and gets an ellipsis before the closing quote.
    while (bytes < s.size() && characters < MaxCharacters) {
        const std::size_t n = Utf8SequenceLength(s.substr(bytes));
        bytes += n == 0 ? 1 : n;
        ++characters;
    }
    std::string out = "\u201E";
    out += s.substr(0, bytes);
    if (bytes < s.size())
        out += "\u2026";
    out += "\u201C";
    return out;
}

std::string BoundText(Real v)
{
    char buf[RealTextCapacity];
    return std::string(buf, WriteRealText(buf, v));
}

// A refusal in the making: the message without the line number.
struct Refusal {
    std::string text;
};

using Check = std::optional<Refusal>;

// One of the operator's values under `key`, refused in German.
Check ReadValue(Key key, std::string_view value, Real &out)
{
    // Sollwert and any key not listed here fall to SpinValue::w.
    const SpinValue which = [key] {
        switch (key) {
        case Key::Stoergroesse: return SpinValue::Z;
        case Key::Kr: return SpinValue::Kr;
        case Key::Tn: return SpinValue::Tn;
        case Key::Tv: return SpinValue::Tv;
        case Key::Stellgroesse: return SpinValue::y;
        default: return SpinValue::w;
        }
    }();
    const ValueCheck c = ReadOperatorValue(which, value, out);
    if (c.ok())
        return std::nullopt;
    const std::string name(NameOf(key));
    // Out of range quotes the bounds that ReadOperatorValue reports; every other fault is worded
    // as a malformed number.
    if (c.fault == ValueFault::OutOfRange)
        return Refusal{name + " " + Quoted(value) + " liegt außerhalb von " + BoundText(c.lo)
                       + " bis " + BoundText(c.hi) + "."};
    return Refusal{name + " " + Quoted(value)
                   + " ist keine Zahl (mit Dezimalpunkt geschrieben, z. B. 1.5)."};
}

// A switch under `key` in the file's words, refused in German.
Check ReadSwitch(Key key, std::string_view value, const SwitchWords &words, bool &out)
{
    if (ReadSwitchWord(value, words, out).ok())
        return std::nullopt;
    return Refusal{std::string(NameOf(key)) + " " + Quoted(value) + ": erlaubt sind "
                   + std::string(words.on) + " und " + std::string(words.off) + "."};
}

Check ReadSetting(Key key, std::string_view value, ExperimentSettings &s)
{
    Real v = 0;
    bool on = false;
    switch (key) {
    case Key::Regelstrecke: {
        // Only the word Eigene selects the custom plant. PlantIndexOfLetter maps a single X or x
        // to it as well, so a one-character value that yields 7 is refused; B gives 1, and AB
        // gives -1.
        const int p = NameIs(value, CustomPlantWord)
                          ? CustomPlantIndex
                          : (value.size() == 1 ? PlantIndexOfLetter(value[0]) : -1);
        if (p < 0 || (p == CustomPlantIndex && value.size() == 1))
            return Refusal{"Regelstrecke " + Quoted(value) + " gibt es nicht (A bis G oder "
                           + std::string(CustomPlantWord) + ")."};
        s.plant = p;
        return std::nullopt;
    }
    case Key::Betrieb:
        if (Check c = ReadSwitch(key, value, FileMode, on))
            return c;
        s.hand = on;
        return std::nullopt;
    case Key::ARWU:
    case Key::Option:
        if (Check c = ReadSwitch(key, value, FileOnOff, on))
            return c;
        (key == Key::ARWU ? s.arwu : s.option) = on;
        return std::nullopt;
    case Key::Zeitachse: {
        int axis = 0;
        // The value is first read as a whole number in 0..100000, and must then be one of
        // ExperimentTimeAxes.
        if (!ReadWholeNumber(value, 0, 100000, axis).ok()
            || std::find(std::begin(ExperimentTimeAxes), std::end(ExperimentTimeAxes), axis)
                   == std::end(ExperimentTimeAxes))
            return Refusal{"Zeitachse " + Quoted(value) + ": erlaubt sind 180, 300 und 600."};
        s.timeAxis = axis;
        return std::nullopt;
    }
    case Key::Rechengeschwindigkeit: {
        int speed = 0;
        if (!ReadWholeNumber(value, MinSpeed, MaxSpeed, speed).ok())
            return Refusal{"Rechengeschwindigkeit " + Quoted(value)
                           + ": erlaubt ist eine ganze Zahl von 1 bis 100."};
        s.speed = speed;
        return std::nullopt;
    }
    case Key::Sollwert:
    case Key::Stoergroesse:
    case Key::Kr:
    case Key::Tn:
    case Key::Tv:
    case Key::Stellgroesse: {
        if (Check c = ReadValue(key, value, v))
            return c;
        // Each value key has its own optional field; only the one read is set, and the others stay
        // as they were.
        std::optional<Real> *field = key == Key::Sollwert       ? &s.w
                                     : key == Key::Stoergroesse ? &s.z
                                     : key == Key::Kr           ? &s.kr
                                     : key == Key::Tn           ? &s.tn
                                     : key == Key::Tv           ? &s.tv
                                                                : &s.y;
        *field = v;
        return std::nullopt;
    }
    default: break;
    }
    // ReadExperiment deals with Titel and Aufgabe itself and refuses Stop before calling here, so
    // it never reaches this refusal.
    return Refusal{"unbekannter Schlüssel " + Quoted(NameOf(key)) + "."};
}

// One value of [Eigene Strecke], refused in German.
Check ReadCustomValue(std::string_view name, std::string_view value, CustomValuesGiven &given)
{
    const auto *info = std::find_if(CustomValues.begin(), CustomValues.end(),
                                    [&](const CustomValueInfo &i) { return NameIs(name, i.key); });
    if (info == CustomValues.end()) {
        std::string keys;
        for (const CustomValueInfo &i : CustomValues)
            keys += (keys.empty() ? "" : ", ") + std::string(i.key);
        return Refusal{"unbekannter Schlüssel " + Quoted(name) + " in [" + std::string(CustomSection)
                       + "] (erlaubt sind " + keys + ")."};
    }
    const std::string key(info->key);
    Real v = 0;
    if (!ReadReal(value, v).ok())
        return Refusal{key + " " + Quoted(value)
                       + " ist keine Zahl (mit Dezimalpunkt geschrieben, z. B. 1.5)."};
    // A value failing CustomValueFits is refused for its range when it lies outside lo..hi;
    // otherwise it is refused for its grid, tenths or whole numbers as range.tenths says.
    if (!CustomValueFits(info->which, v)) {
        if (v < info->range.lo || v > info->range.hi)
            return Refusal{key + " " + Quoted(value) + " liegt außerhalb von "
                           + BoundText(info->range.lo) + " bis " + BoundText(info->range.hi) + "."};
        return Refusal{key + " " + Quoted(value)
                       + (info->range.tenths ? " ist kein Vielfaches von 0.1."
                                             : " ist keine ganze Zahl.")};
    }
    // given is indexed by the value's which, so the order of the keys in the file does not matter.
    given[static_cast<std::size_t>(info->which)] = v;
    return std::nullopt;
}

constexpr std::string_view EventNames =
    "Sollwert, Stoergroesse, Kr, Tn, Tv, Stellgroesse, ARWU, Option, Betrieb oder Stop";

// One change of [Ablauf]: "Name Wert" or "Stop".
Check ReadEvent(std::string_view item, ScheduledEvent &e)
{
    using K = ScheduledEvent::Kind;
    std::size_t gap = 0;
    // The name ends at the first blank and the trimmed rest is the value: Kr 2.5 gives Kr and 2.5,
    // and Stop gives an empty value.
    while (gap < item.size() && !IsBlank(item[gap]))
        ++gap;
    const std::string_view name = item.substr(0, gap);
    const std::string_view value = Trim(item.substr(gap));
    const std::optional<Key> key = KeyOf(name);
    static constexpr std::pair<Key, K> kinds[] = {
        {Key::Sollwert, K::w}, {Key::Stoergroesse, K::z}, {Key::Kr, K::kr},
        {Key::Tn, K::tn},      {Key::Tv, K::tv},          {Key::Stellgroesse, K::y},
        {Key::ARWU, K::arwu},  {Key::Option, K::option},  {Key::Betrieb, K::mode},
        {Key::Stop, K::stop},
    };
    const auto *found = std::find_if(std::begin(kinds), std::end(kinds),
                                     [&](const auto &k) { return key && k.first == *key; });
    // An empty item, such as the one after a trailing comma, is not an event, and neither is any
    // key missing from kinds, such as Titel or Regelstrecke; a reset cannot be written in a file.
    if (name.empty() || found == std::end(kinds))
        return Refusal{Quoted(item) + " ist kein Ereignis (" + std::string(EventNames) + ")."};
    e.kind = found->second;
    switch (e.kind) {
    case K::stop:
        if (!value.empty())
            return Refusal{"Stop hat keinen Wert."};
        return std::nullopt;
    case K::arwu:
    case K::option: return ReadSwitch(*key, value, FileOnOff, e.on);
    case K::mode: return ReadSwitch(*key, value, FileMode, e.on);
    default: return ReadValue(*key, value, e.value);
    }
}

// Where each key or second was first written, for the message on a second one.
struct Seen {
    std::vector<std::pair<std::string, int>> lines;
    // Zero means not seen; ReadExperiment numbers lines from 1, so a recorded line is never 0.
    int LineOf(const std::string &what) const
    {
        for (const auto &[w, l] : lines)
            if (w == what)
                return l;
        return 0;
    }
};

// Task lines: one line each, without surrounding blanks, no empty line
// first or last. "\n" in a line breaks it, "\\" stands for one backslash.
std::string NormalisedTask(const std::vector<std::string> &physical)
{
    // The physical lines are joined first, so that escapes and real line ends are split in one
    // pass.
    std::string joined;
    for (std::size_t i = 0; i < physical.size(); ++i) {
        if (i)
            joined += '\n';
        joined += physical[i];
    }
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < joined.size(); ++i) {
        // A backslash followed by n starts a new line, two backslashes give one, and any other
        // backslash is kept as written.
        if (joined[i] == '\\' && i + 1 < joined.size()
            && (joined[i + 1] == 'n' || joined[i + 1] == '\\')) {
            if (joined[i + 1] == 'n')
                lines.emplace_back();
            else
                lines.back() += '\\';
            ++i;
        } else if (joined[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += joined[i];
    }
    std::string out;
    bool any = false;
    std::size_t pendingEmpty = 0;
    // Blank lines before the first text are dropped, while blank lines between texts are counted
    // and written only when more text follows, so trailing ones vanish; the lines blank, x, blank,
    // y, blank give x, an empty line, y.
    for (const std::string &l : lines) {
        const std::string_view t = Trim(l);
        if (t.empty()) {
            if (any)
                ++pendingEmpty;
            continue;
        }
        if (any)
            out.append(pendingEmpty + 1, '\n');
        pendingEmpty = 0;
        out += t;
        any = true;
    }
    return out;
}

} // namespace

ExperimentReadResult ReadExperiment(std::string_view text)
{
    ExperimentReadResult result;
    Experiment &x = result.experiment;
    auto refuse = [&](int line, std::string message) {
        result.experiment = Experiment{};
        result.line = line;
        result.error = line > 0 ? "Zeile " + std::to_string(line) + ": " + std::move(message)
                                : std::move(message);
        return result;
    };
    if (text.size() > MaxExperimentFileBytes)
        return refuse(0, "Die Datei ist größer als 1 MiB und damit kein Versuch.");
    // A leading UTF-8 byte order mark is skipped; the line numbers stay the same.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    enum class Section { None, Versuch, Ablauf, Custom };
    Section section = Section::None;
    int versuchLine = 0;
    int ablaufLine = 0;
    int customLine = 0;
    Seen keys;
    Seen seconds;
    std::vector<std::string> task;
    bool inTask = false;          // indented lines continue the task
    std::size_t pendingBlank = 0; // blank lines within the task so far
    int number = 0;

    for (std::size_t pos = 0; pos < text.size();) {
        // A last line without a line end runs to the end of the text. pos then passes text.size()
        // and ends the loop, so a final line end adds no empty line.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // Dropping one trailing carriage return lets files with CR LF line ends read like LF
        // files.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (std::string fault = LineTextFault(line); !fault.empty())
            return refuse(number, fault);

        const std::string_view trimmed = Trim(line);
        // After Aufgabe=, indented lines continue the task. Blank lines are only counted and are
        // added when another indented line follows. The first line that is neither ends the task
        // and is read as usual, which drops the blank lines before it. Inside the task, lines with
        // ; or # are text.
        if (inTask) {
            if (trimmed.empty()) {
                ++pendingBlank;
                continue;
            }
            if (IsBlank(line.front())) {
                task.insert(task.end(), pendingBlank, std::string());
                pendingBlank = 0;
                task.emplace_back(trimmed);
                continue;
            }
            inTask = false;
        }
        if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
            continue;

        if (trimmed.front() == '[') {
            std::string_view head = trimmed;
            // A ; comment may follow the section head; once it is cut, the head must end in ].
            if (const auto semi = head.find(';'); semi != std::string_view::npos)
                head = Trim(head.substr(0, semi));
            if (head.back() != ']')
                return refuse(number,
                              Quoted(trimmed) + " ist keine Abschnittszeile wie [Versuch].");
            const std::string_view name = Trim(head.substr(1, head.size() - 2));
            int *first = nullptr;
            if (NameIs(name, "Versuch")) {
                section = Section::Versuch;
                first = &versuchLine;
            } else if (NameIs(name, "Ablauf")) {
                section = Section::Ablauf;
                first = &ablaufLine;
            } else if (NameIs(name, CustomSection)) {
                section = Section::Custom;
                first = &customLine;
            } else
                return refuse(number, "unbekannter Abschnitt " + Quoted(head)
                                          + " (erlaubt sind [Versuch], [Ablauf] und ["
                                          + std::string(CustomSection) + "]).");
            // Each section may appear only once. Its first line is kept for this message and for
            // the later check that [Eigene Strecke] goes with Regelstrecke=Eigene.
            if (*first)
                return refuse(number, "Den Abschnitt " + Quoted(head) + " gibt es schon in Zeile "
                                          + std::to_string(*first) + ".");
            *first = number;
            continue;
        }

        const auto eq = trimmed.find('=');
        if (eq == std::string_view::npos)
            return refuse(number, Quoted(trimmed) + " ist keine Zeile der Form Schlüssel=Wert.");
        const std::string_view name = Trim(trimmed.substr(0, eq));
        std::string_view value = Trim(trimmed.substr(eq + 1));
        if (section == Section::None)
            return refuse(number, Quoted(name)
                                      + " steht vor dem ersten Abschnitt; zuerst [Versuch] oder "
                                        "[Ablauf] schreiben.");

        if (section == Section::Custom) {
            // The section prefix keeps the custom keys apart from the [Versuch] keys held in the
            // same Seen.
            const std::string canonical = "[" + std::string(CustomSection) + "] " + std::string(name);
            if (const int before = keys.LineOf(canonical))
                return refuse(number, std::string(name) + " steht schon in Zeile "
                                          + std::to_string(before) + ".");
            keys.lines.emplace_back(canonical, number);
            if (const auto semi = value.find(';'); semi != std::string_view::npos)
                value = Trim(value.substr(0, semi));
            if (Check c = ReadCustomValue(name, value, x.settings.custom))
                return refuse(number, c->text);
            continue;
        }

        if (section == Section::Versuch) {
            const std::optional<Key> key = KeyOf(name);
            if (!key || *key == Key::Stop)
                return refuse(number, "unbekannter Schlüssel " + Quoted(name) + ".");
            // Duplicates are found by the key's first name, so Stoergroesse and Störgröße count as
            // the same key.
            const std::string canonical(NameOf(*key));
            if (const int before = keys.LineOf(canonical))
                return refuse(number,
                              canonical + " steht schon in Zeile " + std::to_string(before) + ".");
            keys.lines.emplace_back(canonical, number);
            // Titel and Aufgabe keep the value as written, ; included; only the other keys have a
            // trailing ; comment cut.
            if (*key == Key::Titel) {
                x.title = value;
                continue;
            }
            if (*key == Key::Aufgabe) {
                // The task starts over with this line's value; the inTask branch above collects
                // the continuation lines.
                task.assign(1, std::string(value));
                inTask = true;
                pendingBlank = 0;
                continue;
            }
            if (const auto semi = value.find(';'); semi != std::string_view::npos)
                value = Trim(value.substr(0, semi));
            if (Check c = ReadSetting(*key, value, x.settings))
                return refuse(number, c->text);
            continue;
        }

        // [Ablauf]: second=change, several changes of one second separated by commas.
        int second = 0;
        // The time is in whole seconds and becomes the event's tick unchanged. Duplicates are
        // keyed by the number read, so 5 and 05 are the same second.
        if (!ReadWholeNumber(name, 0, MaxEventSecond, second).ok())
            return refuse(number, "Die Zeit " + Quoted(name)
                                      + " ist keine ganze Zahl von Sekunden von 0 bis "
                                      + std::to_string(MaxEventSecond) + ".");
        const std::string secondText = std::to_string(second);
        if (const int before = seconds.LineOf(secondText))
            return refuse(number, "Die Sekunde " + secondText + " steht schon in Zeile "
                                      + std::to_string(before)
                                      + " (mehrere Änderungen einer Sekunde mit Komma trennen).");
        seconds.lines.emplace_back(secondText, number);
        if (const auto semi = value.find(';'); semi != std::string_view::npos)
            value = Trim(value.substr(0, semi));
        std::string_view rest = value;
        // Splits the value at each comma, and every item must be a valid change. Each event keeps
        // second=item as its text for later messages.
        for (;;) {
            const auto comma = rest.find(',');
            const std::string_view item = Trim(rest.substr(0, comma));
            ScheduledEvent e;
            e.tick = second;
            e.text = secondText + "=" + std::string(item);
            if (Check c = ReadEvent(item, e))
                return refuse(number, c->text);
            x.events.push_back(std::move(e));
            if (comma == std::string_view::npos)
                break;
            rest = rest.substr(comma + 1);
        }
    }

    x.task = NormalisedTask(task);
    // Sorting keeps the written order within a second, which is the left-to-right order of that
    // second's line.
    SortSchedule(x.events);

    // This check waits for the end of the file because Regelstrecke may come after the [Eigene
    // Strecke] section.
    if (customLine && x.settings.plant != CustomPlantIndex)
        return refuse(customLine, "[" + std::string(CustomSection)
                                      + "] gilt nur mit Regelstrecke=" + std::string(CustomPlantWord)
                                      + ".");

    // A start value of y counts only in manual mode (the controller sets y
    // otherwise); a change of y at a second where the controller runs would
    // act on nothing and is a mistake in the schedule.
    const bool hand = x.settings.hand.value_or(false);
    // A missing Betrieb counts as Regler here. The refused line is found through seconds, which
    // holds each second only once.
    if (const ScheduledEvent *e = FirstYOutsideHandMode(x.events, hand))
        return refuse(seconds.LineOf(std::to_string(e->tick)),
                      Quoted(e->text) + ": Stellgroesse lässt sich nur im Betrieb Hand setzen.");
    return result;
}

ExperimentReadResult ReadExperimentFile(const std::string &path)
{
    // Binary mode hands the CR bytes to ReadExperiment, which strips them itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ExperimentReadResult r;
        r.error = "Die Datei lässt sich nicht lesen.";
        return r;
    }
    std::string text;
    char buf[65536];
    // The final partial chunk fails the read but leaves gcount above 0, so it is still appended.
    // Reading stops once the text exceeds MaxExperimentFileBytes, and ReadExperiment then refuses
    // it by size.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxExperimentFileBytes)
            break;
    }
    // Reaching the end of the file sets failbit, not badbit, so only a real read error lands here.
    if (in.bad()) {
        ExperimentReadResult r;
        r.error = "Die Datei lässt sich nicht lesen.";
        return r;
    }
    return ReadExperiment(text);
}

namespace {

std::string RealText(Real v)
{
    char buf[RealTextCapacity];
    return std::string(buf, WriteRealText(buf, v));
}

std::string EventText(const ScheduledEvent &e)
{
    using K = ScheduledEvent::Kind;
    // Each text is a key name and a value, split by ReadEvent at the first blank, and the names
    // are the ones its kinds table maps.
    switch (e.kind) {
    case K::w: return "Sollwert " + RealText(e.value);
    case K::z: return "Stoergroesse " + RealText(e.value);
    case K::kr: return "Kr " + RealText(e.value);
    case K::tn: return "Tn " + RealText(e.value);
    case K::tv: return "Tv " + RealText(e.value);
    case K::y: return "Stellgroesse " + RealText(e.value);
    case K::arwu: return e.on ? "ARWU Ein" : "ARWU Aus";
    case K::option: return e.on ? "Option Ein" : "Option Aus";
    case K::mode: return e.on ? "Betrieb Hand" : "Betrieb Regler";
    case K::stop: return "Stop";
    case K::reset: break; // a file cannot hold one
    }
    return {};
}

// One line of text without line breaks: a title written by the program.
std::string OneLine(std::string_view s)
{
    // The reader takes Titel from a single line, so line breaks become spaces.
    std::string out(Trim(s));
    std::replace(out.begin(), out.end(), '\n', ' ');
    std::replace(out.begin(), out.end(), '\r', ' ');
    return out;
}

} // namespace

std::string WriteExperiment(const Experiment &x)
{
    std::ostringstream out;
    const ExperimentSettings &s = x.settings;
    out << "; Kavlon 2 – Versuch\n[Versuch]\n";
    out << "Titel=" << OneLine(x.title) << '\n';
    // Each task line continues the text on a line of its own, indented by one
    // space; a backslash is doubled so that it reads back as itself.
    out << "Aufgabe=";
    std::string_view task = x.task;
    bool firstLine = true;
    for (;;) {
        const auto nl = task.find('\n');
        // Each line is trimmed. Later lines get one leading space so that the reader continues the
        // task, and an empty line is written bare and comes back through the reader's blank count
        // when an indented line follows. A task line a\b is written a\\b and reads back as a\b.
        const std::string_view line = Trim(task.substr(0, nl));
        std::string escaped;
        for (char c : line) {
            if (c == '\\')
                escaped += '\\';
            escaped += c;
        }
        if (!firstLine)
            out << (escaped.empty() ? "" : " ");
        out << escaped << '\n';
        firstLine = false;
        if (nl == std::string_view::npos)
            break;
        task.remove_prefix(nl + 1);
    }
    // An unset field writes no line; the custom plant is written as the word Eigene and the others
    // by their letter from Plants.
    if (s.plant && *s.plant == CustomPlantIndex)
        out << "Regelstrecke=" << CustomPlantWord << '\n';
    else if (s.plant)
        out << "Regelstrecke=" << Plants[static_cast<std::size_t>(*s.plant)].letter << '\n';
    if (s.hand)
        out << "Betrieb=" << (*s.hand ? "Hand" : "Regler") << '\n';
    auto value = [&out](const char *name, const std::optional<Real> &v) {
        if (v)
            out << name << '=' << RealText(*v) << '\n';
    };
    value("Sollwert", s.w);
    value("Stoergroesse", s.z);
    value("Kr", s.kr);
    value("Tn", s.tn);
    value("Tv", s.tv);
    value("Stellgroesse", s.y);
    if (s.arwu)
        out << "ARWU=" << (*s.arwu ? "Ein" : "Aus") << '\n';
    if (s.option)
        out << "Option=" << (*s.option ? "Ein" : "Aus") << '\n';
    if (s.timeAxis)
        out << "Zeitachse=" << *s.timeAxis << '\n';
    if (s.speed)
        out << "Rechengeschwindigkeit=" << *s.speed << '\n';
    // [Eigene Strecke] is written only when some custom value is set, and in the order of
    // CustomValues.
    if (std::any_of(s.custom.begin(), s.custom.end(), [](const auto &v) { return v.has_value(); })) {
        out << "\n[" << CustomSection << "]\n";
        for (const CustomValueInfo &info : CustomValues)
            if (const auto &v = s.custom[static_cast<std::size_t>(info.which)])
                out << info.key << '=' << RealText(*v) << '\n';
    }
    out << "\n[Ablauf]\n";
    // The changes of one second on one line, as the file has to hold them.
    for (std::size_t i = 0; i < x.events.size();) {
        const int tick = x.events[i].tick;
        std::string items;
        for (; i < x.events.size() && x.events[i].tick == tick; ++i) {
            const std::string text = EventText(x.events[i]);
            if (!text.empty())
                items += (items.empty() ? "" : ", ") + text;
        }
        if (!items.empty())
            out << tick << '=' << items << '\n';
    }
    return out.str();
}

int LastEventTick(const EventSchedule &events)
{
    // Gives 0 for an empty schedule, otherwise the largest tick.
    int last = 0;
    for (const ScheduledEvent &e : events)
        last = std::max(last, e.tick);
    return last;
}

std::string EventMarkText(const ScheduledEvent &e)
{
    using K = ScheduledEvent::Kind;
    // A short label for a change that carries a value, and for Stop; the switches, the mode and a
    // reset give empty text.
    switch (e.kind) {
    case K::w: return "w=" + RealText(e.value);
    case K::z: return "Z=" + RealText(e.value);
    case K::kr: return "Kr=" + RealText(e.value);
    case K::tn: return "Tn=" + RealText(e.value);
    case K::tv: return "Tv=" + RealText(e.value);
    case K::y: return "y=" + RealText(e.value);
    case K::stop: return "Stop";
    default: break;
    }
    return {};
}

} // namespace kavlon
