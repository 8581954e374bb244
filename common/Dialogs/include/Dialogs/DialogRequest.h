#pragma once

#include "Log/LogLevel.h"

#include <cstdint>
#include <string>

namespace Vexa::Dialogs {

enum class DialogKind {
    message,  // one button
    link,     // message with a link button
    helpMail, // message with the support address, opening a mail to it
    question, // yes / no
    input,    // a line of text, OK / Cancel
};

// Content width when the caller gives none.
inline constexpr std::int32_t defaultDialogWidth = 380;
// The input box keeps at most this many characters.
inline constexpr std::size_t maxInputLength = 511;

// One dialog, as the caller asked for it.
struct DialogRequest {
    DialogKind kind = DialogKind::message;
    std::string title;
    std::string message;
    std::int32_t type = 0; // 1 warning, 2 error, anything else information
    std::string primaryLabel = "OK";
    std::string secondaryLabel;
    std::string url;
    std::string urlLabel;
    std::int32_t width = defaultDialogWidth;
    std::string inputText; // the initial text of an input box
};

// What the user answered. Default-constructed, it is the neutral result: no text, answer false.
struct DialogResult {
    bool answer = false;
    std::string text;
};

enum class FileChoiceKind { open, save };

// One open or save choice, with the start folder already resolved.
struct FileChoiceRequest {
    FileChoiceKind kind = FileChoiceKind::open;
    std::string title;
    std::string extension; // without the dot
    std::string startFolder;
    std::string defaultFileName; // save only
};

// The user-log level of a dialog type: 1 warning, 2 error, anything else information.
LogLevel logLevelOfDialogType(std::int32_t type);

} // namespace Vexa::Dialogs
