/*
 * Reads the top-level dict of a property list and hands its entries, one key and value at a time,
 * to a callback. walkPlistDict looks at the first bytes and passes the whole input to walkXml or
 * walkBinary, which both turn what they find into the same PlistValue. XML numbers stay as text,
 * while binary ones arrive decoded in `number`. A problem travels back as a message, and an empty
 * optional means the walk reached the end. Keys and texts are views into memory the walk owns or
 * was given, so the callback must copy what it keeps.
 */
#include "engine/core/particles/internal/particle_plist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "engine/core/platform/log.h"

namespace engine {
namespace {

// A particle file is one flat dict; anything much deeper is not one.
constexpr int kMaxNesting = 16;

// --- XML ----------------------------------------------------------------------------------

PlistValue xmlValue(const pugi::xml_node& element) {
    // The kind stays Other unless one of the names below matches. `text` is a view into the
    // pugixml document, so the value must not outlive the document in walkXml.
    PlistValue value;
    std::string_view name = element.name();
    // Formatted rather than joined with +, which GCC 12 falsely warns about here.
    const bool empty = name == "true" || name == "false";
    value.tag = format("<%.*s%s>", static_cast<int>(name.size()), name.data(), empty ? "/" : "");
    value.text = element.child_value();
    if (name == "real") value.kind = PlistValue::Kind::Real;
    if (name == "integer") value.kind = PlistValue::Kind::Integer;
    if (name == "true") value.kind = PlistValue::Kind::True;
    if (name == "false") value.kind = PlistValue::Kind::False;
    if (name == "string") value.kind = PlistValue::Kind::String;
    return value;
}

// Depth of the deepest element, stopping early once it passes `limit`.
int xmlDepth(const pugi::xml_node& root, int limit) {
    struct Walker : pugi::xml_tree_walker {
        int deepest = 0, limit = 0;
        bool for_each(pugi::xml_node&) override {
            // depth() is 0 for the direct children of the node traversed, hence the + 1. Text
            // nodes count as well: the text of a key in <plist><dict><key> is at level 4.
            deepest = std::max(deepest, depth() + 1);
            // Returning false ends the traversal, so with a limit of 16 the result is at most 17,
            // which is enough for the caller's comparison.
            return deepest <= limit;
        }
    } walker;
    walker.limit = limit;
    pugi::xml_node start = root;
    start.traverse(walker);
    return walker.deepest;
}

std::optional<std::string> walkXml(std::string_view text, const PlistEntry& entry) {
    pugi::xml_document doc;
    // load_buffer parses a copy of the text, so names and values read later belong to `doc`, not
    // to the caller's bytes.
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        return format("not well-formed XML (%s at byte %lld)", parsed.description(),
                      static_cast<long long>(parsed.offset));
    }
    if (xmlDepth(doc, kMaxNesting) > kMaxNesting)
        return format("nested deeper than %d levels", kMaxNesting);
    pugi::xml_node root = doc.document_element();
    // The <plist> wrapper is optional: a bare <dict> as the document element passes too. Inside a
    // wrapper only the first element is looked at; comments and text before it are skipped.
    if (std::string_view(root.name()) == "plist") {
        root =
            root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!root) return std::string("the <plist> is empty, expected a <dict> in it");
    }
    if (std::string_view(root.name()) != "dict") {
        return "the root is " + xmlValue(root).tag + ", expected a <dict>";
    }
    // Each round takes a <key> and the element after it. Setting keyNode to the value at the end
    // lets the loop's own step move on to the next key. Repeated keys are not merged; each reaches
    // `entry` in turn.
    for (pugi::xml_node keyNode = root.first_child(); keyNode; keyNode = keyNode.next_sibling()) {
        if (keyNode.type() != pugi::node_element) continue;
        if (std::string_view(keyNode.name()) != "key") {
            return "expected a <key> in the dict, found " + xmlValue(keyNode).tag;
        }
        std::string_view key = keyNode.child_value();
        pugi::xml_node value = keyNode.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        // A second <key> directly after the first means the value is missing. Without this test it
        // would be taken as the value, and the pairs after it would shift by one.
        if (!value || std::string_view(value.name()) == "key") {
            return "key \"" + std::string(key) + "\" has no value";
        }
        if (auto problem = entry(key, xmlValue(value))) return problem;
        keyNode = value;
    }
    return std::nullopt;
}

// --- binary -------------------------------------------------------------------------------

// The binary form: objects, an offset table and a trailer. Only the top-level dict and the
// plain values in it are read; nested arrays and dicts are skipped without being followed, so
// nesting costs nothing and every read is checked against the bytes there are.
class BinaryList {
  public:
    explicit BinaryList(std::string_view bytes) : bytes_(bytes) {}

    // Reads the trailer and the offset table; a problem, or nothing when they are sound.
    std::optional<std::string> open() {
        constexpr size_t kHeader = 8, kTrailer = 32;
        if (bytes_.size() < kHeader + kTrailer) return std::string("the binary list is cut short");
        // Cannot wrap below zero, since the length check above guarantees at least 40 bytes.
        const size_t trailer = bytes_.size() - kTrailer;
        offsetSize_ = byte(trailer + 6);
        referenceSize_ = byte(trailer + 7);
        objects_ = whole(trailer + 8, 8);
        top_ = whole(trailer + 16, 8);
        tableAt_ = whole(trailer + 24, 8);
        // The order matters: the offset size is known to be nonzero before it divides. Dividing
        // the room, rather than multiplying objects_ by the size, keeps a huge object count from
        // overflowing. With 40 bytes between table and trailer and 2-byte offsets, at most 20
        // objects pass.
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8 ||
            objects_ == 0 || top_ >= objects_ || tableAt_ < kHeader || tableAt_ >= trailer ||
            objects_ > (trailer - tableAt_) / offsetSize_) {
            return std::string("the binary list's offset table is damaged");
        }
        return std::nullopt;
    }

    // The offset of object `index`, or nothing when it points outside the objects.
    std::optional<size_t> objectAt(uint64_t index) const {
        if (index >= objects_) return std::nullopt;
        const uint64_t at = whole(tableAt_ + index * offsetSize_, offsetSize_);
        // Objects lie between the 8-byte header and the offset table, so an offset into either is
        // refused.
        if (at < 8 || at >= tableAt_) return std::nullopt;
        return static_cast<size_t>(at);
    }

    uint64_t top() const { return top_; }

    // The entries of the dict at `at`: key and value object indices, in pairs.
    std::optional<std::vector<uint64_t>> dictEntries(size_t at) const {
        if (byte(at) >> 4 != 0xD) return std::nullopt;
        // length() moves the cursor past the marker and any separate count, so it works on a copy
        // and leaves `at` alone.
        size_t cursor = at;
        auto count = length(cursor);
        // open() has tied objects_ to the size of the input, so this bound also keeps the products
        // below from overflowing and the reserve from growing out of proportion.
        if (!count || *count > objects_) return std::nullopt;
        std::vector<uint64_t> refs;
        const uint64_t refCount = *count * 2;
        if (cursor + refCount * referenceSize_ > tableAt_) return std::nullopt;
        refs.reserve(static_cast<size_t>(refCount));
        for (uint64_t i = 0; i < refCount; ++i)
            refs.push_back(whole(cursor + i * referenceSize_, referenceSize_));
        return refs;
    }

    // The plain value at `at` (strings and data point into the list, or into `storage` for
    // UTF-16 text turned into UTF-8).
    PlistValue value(size_t at, std::string& storage) const {
        PlistValue v;
        const int marker = byte(at) >> 4, low = byte(at) & 0xF;
        size_t cursor = at;
        switch (marker) {
            case 0x0:
                if (low == 0x8 || low == 0x9) {
                    v.kind = low == 0x9 ? PlistValue::Kind::True : PlistValue::Kind::False;
                    v.tag = low == 0x9 ? "<true/>" : "<false/>";
                    return v;
                }
                break;
            case 0x1: {
                const int size = 1 << low;
                if (low > 4 || at + 1 + size > tableAt_) break;
                // 16-byte integers keep their value in the low eight bytes.
                const int used = std::min(size, 8);
                // Skips the high half of a 16-byte integer: with size 16 and used 8, reading
                // starts at at + 9.
                const uint64_t raw = whole(at + 1 + size - used, used);
                v.kind = PlistValue::Kind::Integer, v.tag = "<integer>";
                // Only the eight-byte form is signed, so a single byte 0xFF gives 255 while eight
                // of them give -1. Beyond 2^53 the double may round the integer.
                v.number = used == 8 ? static_cast<double>(static_cast<int64_t>(raw))
                                     : static_cast<double>(raw);
                return v;
            }
            case 0x2: {
                if ((low != 2 && low != 3) || at + 1 + (size_t{1} << low) > tableAt_) break;
                v.kind = PlistValue::Kind::Real, v.tag = "<real>";
                if (low == 2) {
                    const uint32_t raw = static_cast<uint32_t>(whole(at + 1, 4));
                    float f;
                    // Copies the bit pattern rather than converting the number. whole() has
                    // already put the bytes in the machine's order, so this does not depend on the
                    // platform's endianness.
                    std::memcpy(&f, &raw, sizeof f);
                    v.number = f;
                } else {
                    const uint64_t raw = whole(at + 1, 8);
                    double d;
                    std::memcpy(&d, &raw, sizeof d);
                    v.number = d;
                }
                // Left to readNumber, which names the key when one that is used holds it.
                if (!std::isfinite(*v.number)) v.number.reset(), v.text = "infinity or NaN";
                return v;
            }
            case 0x4:
            case 0x5:
            case 0x6: {
                auto count = length(cursor);
                const uint64_t unit = marker == 0x6 ? 2 : 1;
                // The count is in characters, two bytes each for UTF-16: with 12 bytes left before
                // the table, 6 characters fit and 7 do not. length() never leaves the cursor
                // beyond the table, so the subtraction cannot wrap.
                if (!count || *count > (tableAt_ - cursor) / unit) break;
                const std::string_view raw = bytes_.substr(cursor, *count * unit);
                v.tag = marker == 0x4 ? "<data>" : "<string>";
                v.kind = marker == 0x4 ? PlistValue::Kind::Data : PlistValue::Kind::String;
                // The assignment yields the caller's `storage` itself, so the view refers to a
                // string that outlives this call, not to a temporary.
                v.text = marker == 0x6 ? (storage = utf8FromUtf16(raw)) : raw;
                return v;
            }
            default:
                break;
        }
        v.tag = marker == 0xA || marker == 0xC || marker == 0xD ? "an array or dict" : "a date";
        return v;
    }

  private:
    // Reads past the end give 0 instead of touching memory outside the list.
    int byte(size_t at) const { return at < bytes_.size() ? static_cast<uint8_t>(bytes_[at]) : 0; }
    // Joins `size` bytes, most significant first: 0x01 0x2C gives 300.
    uint64_t whole(uint64_t at, int size) const {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<uint64_t>(byte(at + i));
        return value;
    }
    // The count in an object's marker, or in the integer after it when the marker says 0xF;
    // leaves `cursor` on the object's contents.
    std::optional<uint64_t> length(size_t& cursor) const {
        const int low = byte(cursor) & 0xF;
        ++cursor;
        // Counts from 0 to 14 fit in the marker itself. A string of 20 characters instead starts
        // 0x5F 0x10 0x14: the marker, a one-byte integer's marker, then the count.
        if (low != 0xF) return low;
        const int marker = byte(cursor);
        if (marker >> 4 != 0x1 || (marker & 0xF) > 3) return std::nullopt;
        const int size = 1 << (marker & 0xF);
        if (cursor + 1 + size > tableAt_) return std::nullopt;
        const uint64_t count = whole(cursor + 1, size);
        cursor += 1 + size;
        return count;
    }
    static std::string utf8FromUtf16(std::string_view raw) {
        std::string out;
        for (size_t i = 0; i + 1 < raw.size(); i += 2) {
            uint32_t c =
                (uint32_t{static_cast<uint8_t>(raw[i])} << 8) | static_cast<uint8_t>(raw[i + 1]);
            if (c >= 0xD800 && c < 0xDC00 && i + 3 < raw.size()) {
                const uint32_t low = (uint32_t{static_cast<uint8_t>(raw[i + 2])} << 8) |
                                     static_cast<uint8_t>(raw[i + 3]);
                if (low >= 0xDC00 && low < 0xE000) {
                    // Joins a surrogate pair into one code point: 0xD83D 0xDE00 gives 0x10000 +
                    // 0xF400 + 0x200 = 0x1F600. The extra step of `i` keeps the second half from
                    // being encoded again.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    // Borrowed, not copied: the bytes must outlive the list and the values read from it.
    std::string_view bytes_;
    int offsetSize_ = 0, referenceSize_ = 0;
    // tableAt_ doubles as the end of the object area, which the bounds checks above measure
    // against. All of these are zero until open() has run.
    uint64_t objects_ = 0, top_ = 0, tableAt_ = 0;
};

// open() must succeed before anything else is asked of the list, because the other methods rely on
// the sizes and bounds it has checked.
std::optional<std::string> walkBinary(std::string_view bytes, const PlistEntry& entry) {
    BinaryList list(bytes);
    if (auto problem = list.open()) return problem;
    const auto root = list.objectAt(list.top());
    if (!root) return std::string("the binary list's offset table is damaged");
    const auto entries = list.dictEntries(*root);
    if (!entries) return std::string("the root of the binary list is not a readable dict");
    // With three entries, references 0 to 2 are keys and 3 to 5 their values, so key 1 goes with
    // reference 4.
    const size_t count = entries->size() / 2;  // all the keys, then all the values
    for (size_t i = 0; i < count; ++i) {
        const auto keyAt = list.objectAt((*entries)[i]);
        const auto valueAt = list.objectAt((*entries)[count + i]);
        if (!keyAt || !valueAt) return std::string("the binary list's dict refers outside it");
        // Fresh for each entry, and the views may point into them, so key and value are valid only
        // until `entry` returns.
        std::string keyStorage, valueStorage;
        const PlistValue key = list.value(*keyAt, keyStorage);
        if (key.kind != PlistValue::Kind::String)
            return "expected a key in the dict, found " + key.tag;
        if (auto problem = entry(key.text, list.value(*valueAt, valueStorage))) return problem;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> walkPlistDict(std::string_view bytes, const PlistEntry& entry) {
    constexpr std::string_view kBinaryMagic = "bplist00";
    // substr shortens itself on input below eight bytes, so short or empty input simply fails the
    // comparison and is left to the XML parser to judge.
    if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) return walkBinary(bytes, entry);
    return walkXml(bytes, entry);
}

}  // namespace engine
