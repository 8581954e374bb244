#pragma once
#include <string>

// The support layer's trace log: one line per event, used for failures caught at the OpenFX
// boundary and for the notes the plug-in wants kept next to its own user log. Until a file is
// chosen (or when it cannot be opened) errors and warnings go to standard error and plain trace
// lines are dropped. Safe to call from any thread.
namespace OFX::Log {

void setFileName(const std::string& path);
std::string getFileName();

void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes "[error] ..." / "[warning] ..." when condition is true.
void error(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warning(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace OFX::Log
