#pragma once

// The scripted back-end: when the environment variable ONDRELLE_DIALOG_SCRIPT names a file,
// every dialog of the process takes its answer from that file instead of a window, so tests and
// ondrelle-render answer questions and file choices without a user.
//
// The file holds one answer per line, used in order, one per dialog. Blank lines and lines
// starting with '#' are skipped; a CR before the line end is ignored.
//
//   ok           closes a message (information, link or help mail)
//   yes          answers a question with yes
//   no           answers a question with no
//   text VALUE   accepts an input box with VALUE (the rest of the line after one space; may be empty)
//   file PATH    picks PATH in an open or save choice (the rest of the line)
//   cancel       Cancel or Escape: any dialog gets its neutral result, a file choice is cancelled
//
// Each dialog is written to the user log with the answer it took. A dialog with no answer left,
// or whose answer does not fit it (for example "yes" for a file choice), gets its neutral
// result and an error line naming the script line. The file is read once per process (again
// when the variable names another file).

#include "Dialogs/DialogBackend.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vexa::Dialogs {

inline constexpr const char* dialogScriptVariable = "ONDRELLE_DIALOG_SCRIPT";

struct ScriptAnswer {
    enum class Kind { ok, yes, no, text, file, cancel };
    Kind kind = Kind::cancel;
    std::string value;
    int line = 0; // in the file, from 1
};

struct ParsedDialogScript {
    std::vector<ScriptAnswer> answers;
    std::vector<std::string> errors; // "line N: ..." for lines that are not answers
};

ParsedDialogScript parseDialogScript(std::string_view text);

// Answers dialogs from a parsed script, in order.
class ScriptedDialogBackend final : public IDialogBackend {
public:
    explicit ScriptedDialogBackend(std::vector<ScriptAnswer> answers, std::string source = {});
    DialogResult show(const DialogRequest& request) override;
    std::string chooseFile(const FileChoiceRequest& request) override;
    std::size_t answersLeft() const;

private:
    std::optional<ScriptAnswer> take(std::string_view what);

    std::vector<ScriptAnswer> m_answers;
    std::size_t m_next = 0;
    std::string m_source;
};

} // namespace Vexa::Dialogs
