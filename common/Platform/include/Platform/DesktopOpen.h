#pragma once

#include <chrono>
#include <string_view>

namespace Vexa::Platform {

// How long a caller waits for the desktop opener to report. Some desktops keep it running
// until the opened application quits; a host's main thread must not hang on that.
inline constexpr std::chrono::milliseconds desktopOpenWait{3000};

// Opens a folder in the file browser, a URL in the browser or a "mailto:" URL in the mail
// client, through `xdg-open`. The target travels as one argument of an argument vector, never
// through a shell. True when the opener reported success, or is still busy after `wait`
// (it started; it is collected later). False for an empty target, one that would read as an
// option (leading '-') or contains a NUL byte, a missing opener, or a reported failure.
bool openWithDesktop(std::string_view target, std::chrono::milliseconds wait = desktopOpenWait);

} // namespace Vexa::Platform
