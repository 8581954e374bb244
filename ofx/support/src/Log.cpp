#include "ofxs/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace OFX::Log {
namespace {

struct Sink {
    std::mutex mutex;
    std::string fileName;
    std::FILE* file = nullptr;

    ~Sink() {
        if (file) std::fclose(file);
    }
};

Sink& sink() {
    static Sink instance;
    return instance;
}

void write(const char* prefix, const char* format, va_list args) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (!s.file && !s.fileName.empty()) s.file = std::fopen(s.fileName.c_str(), "a");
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
