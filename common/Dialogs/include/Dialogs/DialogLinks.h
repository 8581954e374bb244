#pragma once

#include <string>
#include <string_view>

namespace Vexa::Dialogs {

// The address the help-mail dialog shows and writes to.
inline constexpr const char* supportMailAddress = "support@vexa-ondrelle.com";

// Every byte outside the unreserved URL characters (A-Z a-z 0-9 - . _ ~) as "%XX", upper-case hex.
std::string percentEncode(std::string_view text);

// "mailto:<address>?subject=Help%20Request&body=<message, percent-encoded>".
std::string helpMailUrl(std::string_view message, std::string_view address = supportMailAddress);

// Only http, https and mailto targets are handed to the desktop.
bool isOpenableLink(std::string_view url);

// Opens a link through the desktop; false (logged) for a target that is not openable or a
// failure the desktop reports.
bool openLink(const std::string& url);

} // namespace Vexa::Dialogs
