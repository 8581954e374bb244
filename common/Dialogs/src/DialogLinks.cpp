/*
 * Builds and opens the links that dialogs show. helpMailUrl runs the message through
 * percentEncode, so spaces and line breaks survive inside the mailto body. openLink first passes
 * the target through the scheme check and only then hands it to the desktop opener. Either refusal
 * is logged as an error and returns false.
 */
#include "Dialogs/DialogLinks.h"

#include "Log/LogMessage.h"
#include "Platform/DesktopOpen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Vexa::Dialogs {

namespace {

bool isUnreserved(unsigned char byte)
{
    return std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size check comes first, so std::equal never reads past the end of a shorter text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // Each char is cast to unsigned char before tolower, because a negative char value
               // is not valid input to it.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

std::string percentEncode(std::string_view text)
{
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The ASCII test stops a byte that isalnum might accept under another locale from being
        // copied unescaped; a space (0x20) becomes "%20".
        if (isUnreserved(byte) && byte < 0x80) {
            encoded += c;
        } else {
            // Four bytes hold '%', two hex digits and the terminator.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            encoded += escape;
        }
    }
    return encoded;
}

std::string helpMailUrl(std::string_view message, std::string_view address)
{
    return "mailto:" + std::string(address) + "?subject=Help%20Request&body=" + percentEncode(message);
}

bool isOpenableLink(std::string_view url)
{
    return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://") ||
           startsWithIgnoringCase(url, "mailto:");
}

bool openLink(const std::string& url)
{
    if (!isOpenableLink(url)) {
        logMessage("Failed to open " + url + ": only http, https and mailto links are opened.", LogLevel::error);
        return false;
    }
    if (!Platform::openWithDesktop(url)) {
        logMessage("Failed to open " + url, LogLevel::error);
        return false;
    }
    return true;
}

} // namespace Vexa::Dialogs
