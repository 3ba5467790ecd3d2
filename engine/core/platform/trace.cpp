/*
 * Writes trace lines to a stream that the caller supplies and drops them while none is set. The
 * stream is borrowed, not owned: it must stay alive until setSink() replaces it or clears it with
 * nullptr.
 */
#include "engine/core/platform/trace.h"

#include <cstdio>
#include <ostream>

namespace engine::trace {
namespace {
std::ostream* sink = nullptr;
std::function<double()> clock;
}  // namespace

void setSink(std::ostream* out) {
    sink = out;
}
bool enabled() {
    return sink != nullptr;
}
void setClock(std::function<double()> c) {
    clock = std::move(c);
}
double now() {
    // Without a clock the lines carry 0.000.
    return clock ? clock() : 0.0;
}

// line("store", "\"k\" true") at 12.5 seconds writes: 12.500 store "k" true
void line(std::string_view kind, std::string_view args) {
    if (!sink) return;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", now());
    *sink << time << ' ' << kind;
    if (!args.empty()) *sink << ' ' << args;
    *sink << '\n';
}

void flush() {
    if (sink) sink->flush();
}

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

}  // namespace engine::trace
