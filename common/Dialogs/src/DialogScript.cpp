/*
 * Reads a plain-text script of canned answers and replays them in place of a user.
 * parseDialogScript turns each line that is not blank and not a # comment into a ScriptAnswer
 * tagged with its line number, and collects bad lines as error strings instead of stopping.
 * ScriptedDialogBackend then hands the answers out in order through take, so the Nth dialog or
 * file choice gets the Nth answer. An answer that is missing, is cancel, or does not fit the
 * dialog yields the empty result, and a mismatch is logged with the script's line.
 */
#include "Dialogs/DialogScript.h"

#include "Log/LogMessage.h"

#include <array>
#include <utility>

namespace Vexa::Dialogs {

namespace {

using Kind = ScriptAnswer::Kind;

struct KeywordRow {
    std::string_view word;
    Kind kind;
    bool takesValue;
};

// One table drives both parsing and messages; takesValue marks the words that may carry text after
// a space, and of those only file also requires it.
constexpr std::array<KeywordRow, 6> keywords{{
    {"ok", Kind::ok, false},
    {"yes", Kind::yes, false},
    {"no", Kind::no, false},
    {"cancel", Kind::cancel, false},
    {"text", Kind::text, true},
    {"file", Kind::file, true},
}};

std::string_view keywordOf(Kind kind)
{
    for (const auto& row : keywords)
        if (row.kind == kind)
            return row.word;
    // Reached only for a kind that has no row in the table.
    return "?";
}

std::string_view kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::message:
        return "message";
    case DialogKind::link:
        return "link message";
    case DialogKind::helpMail:
        return "help-mail message";
    case DialogKind::question:
        return "question";
    case DialogKind::input:
        return "input box";
    }
    // Reached only for a value outside the listed enumerators.
    return "dialog";
}

// Which answers a dialog accepts besides "cancel".
bool fits(Kind answer, DialogKind dialog)
{
    switch (dialog) {
    case DialogKind::question:
        return answer == Kind::yes || answer == Kind::no;
    case DialogKind::input:
        return answer == Kind::text;
    default:
        return answer == Kind::ok;
    }
}

std::string lineTag(const ScriptAnswer& answer)
{
    return "line " + std::to_string(answer.line);
}

} // namespace

ParsedDialogScript parseDialogScript(std::string_view text)
{
    ParsedDialogScript parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline consumes the rest, leaving text empty so the loop ends.
        // Blank and comment lines are still counted, so error messages name the real line in the
        // file.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Accepts files saved with CRLF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // The keyword ends at the first space, and everything after that one space is the value,
        // inner spaces included: "text  a b" gives the value " a b".
        const std::size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const KeywordRow* row = nullptr;
        for (const auto& candidate : keywords)
            if (candidate.word == word)
                row = &candidate;
        if (!row) {
            parsed.errors.push_back("line " + std::to_string(lineNumber) + ": unknown answer \"" + std::string(word) +
                                    "\"");
            continue;
        }
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        // "text" with nothing after it is accepted as an empty answer; only "file" requires a
        // value.
        if (!row->takesValue && !value.empty()) {
            parsed.errors.push_back("line " + std::to_string(lineNumber) + ": \"" + std::string(word) +
                                    "\" takes no value");
            continue;
        }
        if (row->kind == Kind::file && value.empty()) {
            parsed.errors.push_back("line " + std::to_string(lineNumber) + ": \"file\" needs a path");
            continue;
        }
        parsed.answers.push_back({row->kind, std::string(value), lineNumber});
    }
    return parsed;
}

ScriptedDialogBackend::ScriptedDialogBackend(std::vector<ScriptAnswer> answers, std::string source)
    : m_answers(std::move(answers)), m_source(std::move(source))
{
}

std::size_t ScriptedDialogBackend::answersLeft() const
{
    // m_next never passes the size, because take advances it only while answers remain.
    return m_answers.size() - m_next;
}

std::optional<ScriptAnswer> ScriptedDialogBackend::take(std::string_view what)
{
    if (m_next >= m_answers.size()) {
        logMessage("Dialog script " + m_source + " has no answer left for the " + std::string(what) + ".",
                   LogLevel::error);
        return std::nullopt;
    }
    // The answer is consumed even when it turns out not to fit, so one wrong line does not shift
    // every later answer onto the wrong dialog.
    return m_answers[m_next++];
}

DialogResult ScriptedDialogBackend::show(const DialogRequest& request)
{
    const std::string what(kindName(request.kind));
    // Every dialog is logged before it is answered, so a scripted run leaves a record of what it
    // was asked.
    logMessage("Dialog (" + what + ") " + request.title + ": " + request.message, logLevelOfDialogType(request.type));
    const auto answer = take(what);
    if (!answer || answer->kind == Kind::cancel)
        return {};
    if (!fits(answer->kind, request.kind)) {
        logMessage("Dialog script " + m_source + " " + lineTag(*answer) + ": \"" + std::string(keywordOf(answer->kind)) +
                       "\" does not answer a " + what + ".",
                   LogLevel::error);
        return {};
    }
    DialogResult result;
    // Any fitting answer except no counts as acceptance: ok on a message and text on an input box
    // both give true.
    result.answer = answer->kind != Kind::no;
    if (answer->kind == Kind::text)
        result.text = answer->value.substr(0, maxInputLength);
    return result;
}

std::string ScriptedDialogBackend::chooseFile(const FileChoiceRequest& request)
{
    const std::string what = request.kind == FileChoiceKind::save ? "save choice" : "open choice";
    logMessage("Dialog (" + what + ") " + request.title + " in " + request.startFolder);
    const auto answer = take(what);
    if (!answer || answer->kind == Kind::cancel)
        return {};
    if (answer->kind != Kind::file) {
        logMessage("Dialog script " + m_source + " " + lineTag(*answer) + ": \"" + std::string(keywordOf(answer->kind)) +
                       "\" does not answer a " + what + ".",
                   LogLevel::error);
        return {};
    }
    return answer->value;
}

} // namespace Vexa::Dialogs
