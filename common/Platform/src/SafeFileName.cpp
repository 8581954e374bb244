/*
 * Makes a name usable as a file name by replacing each byte other than ASCII letters, digits, '.',
 * '_' and '-' with '_', so the length stays the same: "a/b c" becomes "a_b_c", and a two-byte
 * UTF-8 letter becomes "__".
 */
#include "Platform/SafeFileName.h"

namespace Vexa::Platform {

namespace {

bool isKeptByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

} // namespace

std::string safeFileName(std::string_view name)
{
    std::string result(name);
    for (char& c : result) {
        if (!isKeptByte(static_cast<unsigned char>(c)))
            c = '_';
    }
    return result;
}

} // namespace Vexa::Platform
