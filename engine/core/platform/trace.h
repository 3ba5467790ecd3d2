#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// The trace: one line per observable event, `TIME KIND ARGS`, read by scripts outside the
// project. Off unless a sink is set.
namespace engine::trace {

void setSink(std::ostream* out);
bool enabled();
// Simulated seconds printed in front of each line.
void setClock(std::function<double()> clock);
double now();
void line(std::string_view kind, std::string_view args = {});
void flush();
// A string exactly as the game passed it, in double quotes.
std::string quote(std::string_view text);

}  // namespace engine::trace
