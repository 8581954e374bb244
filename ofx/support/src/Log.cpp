#include "ofxs/Log.h"

#include "Platform/AtomicFile.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace OFX::Log {
namespace {

struct Sink {
    std::mutex mutex;
    std::string fileName;
    std::FILE* file = nullptr;
    bool refused = false;  // the file could not be opened: said once, not at every line

    ~Sink() {
        if (file) std::fclose(file);
    }
};

Sink& sink() {
    static Sink instance;
    return instance;
}

// Appends without following a link planted at the path, which would send the lines into a file
// of the link's choosing.
std::FILE* openForAppending(Sink& s) {
    std::string reason;
    const int descriptor = Vexa::Platform::openForAppendNoFollow(s.fileName, reason);
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "a") : nullptr;
    if (!file) {
        if (descriptor >= 0) ::close(descriptor);
        std::fprintf(stderr, "[error] cannot open the trace log %s: %s\n", s.fileName.c_str(),
                     reason.empty() ? "out of memory" : reason.c_str());
        s.refused = true;
    }
    return file;
}

void write(const char* prefix, const char* format, va_list args) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (!s.file && !s.fileName.empty() && !s.refused) s.file = openForAppending(s);
    // Without a log file only errors and warnings reach standard error: trace lines such as the
    // render route would flood the output of a command-line host, one per frame.
    if (!s.file && !*prefix) return;
    std::FILE* out = s.file ? s.file : stderr;
    std::fputs(prefix, out);
    std::vfprintf(out, format, args);
    std::fputc('\n', out);
    std::fflush(out);
}

}  // namespace

void setFileName(const std::string& path) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (path == s.fileName) return;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.refused = false;
    s.fileName = path;
}

std::string getFileName() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    return s.fileName;
}

void print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write("", format, args);
    va_end(args);
}

void error(bool condition, const char* format, ...) {
    if (!condition) return;
    va_list args;
    va_start(args, format);
    write("[error] ", format, args);
    va_end(args);
}

void warning(bool condition, const char* format, ...) {
    if (!condition) return;
    va_list args;
    va_start(args, format);
    write("[warning] ", format, args);
    va_end(args);
}

}  // namespace OFX::Log
