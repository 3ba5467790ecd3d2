/*
 * Formats printf-style arguments into a std::string and writes each finished line to the trace
 * when it is enabled, else to standard error.
 */
#include "engine/core/platform/log.h"

#include <cstdio>

#include "engine/core/platform/trace.h"

namespace engine {

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so the first pass takes a copy and leaves `args` for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    // The extra byte takes vsnprintf's terminating null; the resize drops it.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

void logLine(const std::string& text) {
    if (trace::enabled()) {
        trace::line("log", trace::quote(text));
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    logLine(text);
}

}  // namespace engine
