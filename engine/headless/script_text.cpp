/*
 * Reads a script line by line, taking LF, CR or CR LF as the line end and limiting how much of a
 * line is stored. Characters come singly from the stream buffer, and the reader remembers a
 * closing CR between calls.
 */
#include "engine/headless/script_text.h"

#include <istream>

namespace engine {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

ScriptLine ScriptLineReader::read(std::string& line) {
    line.clear();
    std::streambuf* buffer = in_.rdbuf();
    if (!in_.good() || !buffer) return ScriptLine::End;
    bool tooLong = false, any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in_.setstate(std::ios::eofbit);
            break;
        }
        // An LF that opens a call after a CR is the second half of CR LF. Looking for it at the CR
        // could block on live input.
        const bool lineFeedOfCrLf = c == '\n' && afterCarriageReturn_ && !any;
        afterCarriageReturn_ = false;
        if (lineFeedOfCrLf) continue;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            afterCarriageReturn_ = true;
            break;
        }
        if (line.size() < kScriptMaxLineBytes) {
            line.push_back(static_cast<char>(c));
        } else {
            // The rest is still consumed, so the next call starts on a new line.
            tooLong = true;
        }
    }
    if (first_ && any) {
        first_ = false;
        if (line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            line.erase(0, kByteOrderMark.size());
    }
    if (!any) return ScriptLine::End;
    if (tooLong) line.clear();
    return tooLong ? ScriptLine::TooLong : ScriptLine::Read;
}

}  // namespace engine
