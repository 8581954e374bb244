#pragma once

#include <string>
#include <string_view>

namespace Vexa {

// Linux file names are bytes, conventionally UTF-8, and the standard library's own wide-path
// conversion depends on the process locale (it fails in the "C" locale hosts often run in).
// So wide paths are converted here, independently of any locale. Code points that cannot be
// encoded become U+FFFD, which simply names a file that does not exist.
std::string wideToUtf8(std::wstring_view wide);

} // namespace Vexa
