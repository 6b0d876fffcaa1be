/*
 * Builds the pupils' HTML sheet for an experiment: a heading, the task split into paragraphs, and
 * a list of the scheduled changes grouped by second. Every number goes through the caller's
 * SheetNumbers, so it follows the reader's locale. The title, the task and the change texts pass
 * through HtmlEscaped before they enter the markup.
 */
#include "experiment/ExperimentSheet.h"

namespace kavlon {

// Each of the four characters becomes an entity. Every other byte, including the bytes of UTF-8
// letters such as 'ö', is copied as it is, so the reserve is only a lower bound.
std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string SheetChangeText(const ScheduledEvent &e, const SheetNumbers &numbers)
{
    using K = ScheduledEvent::Kind;
    const std::string onOff = e.on ? "Ein" : "Aus";
    switch (e.kind) {
    case K::w: return "Sollwert " + numbers.value(e.value);
    case K::z: return "Störgröße " + numbers.value(e.value);
    case K::kr: return "Kr " + numbers.value(e.value);
    case K::tn: return "Tn " + numbers.value(e.value);
    case K::tv: return "Tv " + numbers.value(e.value);
    case K::y: return "Stellgröße " + numbers.value(e.value);
    case K::arwu: return "ARWU " + onOff;
    case K::option: return "Option " + onOff;
    // A mode change with on set means manual operation, the same sense as the hand setting.
    case K::mode: return e.on ? "Handbetrieb" : "Regelbetrieb";
    case K::stop: return "Stop";
    case K::reset: return "Reset";
    }
    // Reached only when e.kind holds a value that none of the cases names; the change then reads
    // as empty.
    return {};
}

std::string ExperimentSheetTitle(const Experiment &x, std::string_view fileName)
{
    return "Versuch: " + (x.title.empty() ? std::string(fileName) : x.title);
}

std::string ExperimentSheetHtml(const Experiment &x, std::string_view fileName,
                                const SheetNumbers &numbers)
{
    std::string html =
        "<h3>" + HtmlEscaped(x.title.empty() ? fileName : std::string_view(x.title)) + "</h3>";
    // The note appears only without a task; the loop below then does nothing.
    if (x.task.empty())
        html += "<p><i>Dieser Versuch enthält keine Aufgabe.</i></p>";
    // Paragraphs are parted by an empty line; the lines within one are kept.
    std::string_view rest = x.task;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\n\n");
        const std::string_view paragraph = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        // Runs of blank lines yield empty pieces: "a\n\n\n\nb" splits into "a", "" and "b", and
        // the middle one is dropped.
        if (paragraph.empty())
            continue;
        // Escaping comes before the newlines become <br>, so those tags are not escaped
        // themselves.
        std::string escaped = HtmlEscaped(paragraph);
        std::string lines;
        for (const char c : escaped)
            lines += c == '\n' ? std::string("<br>") : std::string(1, c);
        html += "<p>" + lines + "</p>";
    }
    if (!x.events.empty()) {
        html += "<p><b>Ablauf</b> (nach der genannten Sekunde):</p><ul>";
        // The inner loop advances i over all events of one tick. Because the schedule is sorted by
        // tick, ticks 5, 5, 10 give two items: "5 s: first, second" and "10 s: third".
        for (std::size_t i = 0; i < x.events.size();) {
            const int tick = x.events[i].tick;
            std::string changes;
            for (; i < x.events.size() && x.events[i].tick == tick; ++i)
                changes += (changes.empty() ? "" : ", ") + SheetChangeText(x.events[i], numbers);
            html += "<li>" + numbers.count(tick) + " s: " + HtmlEscaped(changes) + "</li>";
        }
        html += "</ul>";
    }
    return html;
}

} // namespace kavlon
