#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);

// The engine's log: a line on the trace (`log "TEXT"`), else on standard error.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& text);

}  // namespace engine
