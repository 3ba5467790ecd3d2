#include "engine/core/platform/shown_text.h"

#include <cstdio>

namespace engine {

namespace {
constexpr size_t kShownCharacters = 40;

// Characters a terminal shows as nothing, or that turn the text around them.
bool invisible(unsigned code) {
    return (code >= 0x80 && code <= 0x9F) ||      // C1 controls
           code == 0xAD ||                        // soft hyphen
           (code >= 0x200B && code <= 0x200F) ||  // zero-width spaces and joiners, LRM, RLM
           (code >= 0x2028 && code <= 0x202E) ||  // line and paragraph separators, embeddings
           (code >= 0x2060 && code <= 0x206F) ||  // word joiner, invisible operators, isolates
           code == 0xFEFF ||                      // byte-order mark, zero-width no-break space
           (code >= 0xFFF9 && code <= 0xFFFB);    // interlinear annotation
}

// Length of the valid, visible UTF-8 sequence starting at `s[i]`, or 0 when it is not one.
size_t utf8Length(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length;
    unsigned minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    unsigned code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return invisible(code) ? 0 : length;
}

std::string shown(std::string_view token, size_t limit) {
    std::string out;
    size_t shownCount = 0, i = 0;
    for (; i < token.size() && shownCount < limit; ++shownCount) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t n = c >= 0x80 ? utf8Length(token, i) : 0; n > 0) {
            out.append(token.substr(i, n));
            i += n;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++i;
        }
    }
    if (i < token.size()) out += "...";
    return out;
}
}  // namespace

std::string shownToken(std::string_view token) {
    return "'" + shown(token, kShownCharacters) + "'";
}

std::string shownText(std::string_view text) {
    return shown(text, text.size());
}

}  // namespace engine
