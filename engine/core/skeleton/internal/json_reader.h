/*
 * Takes typed values out of a parsed document and records the first problem with the place where
 * it was found. A caller opens a Scope for each object or element it enters, asks the Reader for
 * values by key, and looks at ok() and error. A reader method that meets a bad value returns false
 * through fail, which keeps an earlier message, so later failures cannot hide the first cause.
 * nestingWithin stands apart: it works on the raw text, before there is a document.
 */
#pragma once

// Reading a JSON document with the key path of every value at hand, for messages such as
// "bones[3].parent: unknown bone". Nothing here throws on bad input.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/skeleton/skeleton_data.h"

namespace engine::json_read {

using nlohmann::json;

constexpr float kLargestNumber = 1e7f;  // coordinates, times and colours stay far below
constexpr int kDeepestNesting = 64;     // real files nest about eight levels

// Rejects nesting deeper than the bound before the JSON parser sees the text, so no part of
// reading (or freeing) a document goes deep.
inline bool nestingWithin(std::string_view text, int limit, size_t& at) {
    // Counts the brackets open outside strings. With limit 2, "[[[" fails at the third and sets at
    // to 2; when the text passes, at is left untouched.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                at = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Walks the document keeping the key path for messages; the first failure wins.
class Reader {
  public:
    std::string error;
    bool ok() const { return error.empty(); }

    // Appends to the key path for the lifetime of the scope.
    class Scope {
      public:
        // Remembers the old length, to which the destructor cuts the path back, so scopes must end
        // in the reverse of the order they began, as local variables do. With "bones" and index 3
        // open, the key "parent" gives "bones[3].parent".
        Scope(Reader& r, std::string_view key) : r_(r), size_(r.path_.size()) {
            if (!r.path_.empty()) r.path_ += '.';
            r.path_ += key;
        }
        Scope(Reader& r, size_t index) : r_(r), size_(r.path_.size()) {
            r.path_ += '[' + std::to_string(index) + ']';
        }
        ~Scope() { r_.path_.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Reader& r_;
        size_t size_;
    };

    // The result is false in every case, so that callers can fail and return in one statement. An
    // empty key reports the current path itself.
    bool fail(std::string_view key, std::string_view what) {
        if (!ok()) return false;
        error = path_;
        if (!key.empty()) {
            if (!error.empty()) error += '.';
            error += key;
        }
        if (!error.empty()) error += ": ";
        error += what;
        return false;
    }

    bool number(const json& v, std::string_view key, float& out) {
        if (!v.is_number()) return fail(key, "expected a number");
        // The range is checked as a double, before the narrowing to float could lose anything.
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > kLargestNumber)
            return fail(key, "number out of range");
        out = static_cast<float>(d);
        return true;
    }
    // obj[key] as a number, or `fallback` when the key is absent.
    bool number(const json& obj, const char* key, float& out, float fallback) {
        auto it = obj.find(key);
        // An explicit null counts as absent here, whereas integer and boolean report it as a wrong
        // type.
        if (it == obj.end() || it->is_null()) {
            out = fallback;
            return true;
        }
        return number(*it, key, out);
    }
    bool integer(const json& obj, const char* key, int& out, int fallback, int lo, int hi) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = fallback;
            return true;
        }
        // The test is on how the parser stored the number, so 3.0 is refused although its value is
        // whole. The limits lo and hi are themselves allowed.
        if (!it->is_number_integer() && !it->is_number_unsigned())
            return fail(key, "expected a whole number");
        const auto v = it->get<int64_t>();
        if (v < lo || v > hi) return fail(key, "number out of range");
        out = static_cast<int>(v);
        return true;
    }
    bool string(const json& obj, const char* key, std::string& out, std::string_view fallback) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            out = fallback;
            return true;
        }
        if (!it->is_string()) return fail(key, "expected a string");
        out = it->get<std::string>();
        return true;
    }
    bool boolean(const json& obj, const char* key, bool& out, bool fallback) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = fallback;
            return true;
        }
        if (!it->is_boolean()) return fail(key, "expected true or false");
        out = it->get<bool>();
        return true;
    }
    // obj[key] as "rrggbb" or "rrggbbaa".
    bool color(const json& obj, const char* key, SkeletonColor& out, bool withAlpha) {
        auto it = obj.find(key);
        // An absent key leaves out as it was, so the caller sets the default beforehand.
        if (it == obj.end()) return true;
        if (!it->is_string()) return fail(key, "expected a colour");
        const std::string& s = it->get_ref<const std::string&>();
        if (s.size() != 6 && s.size() != 8) return fail(key, "colour is not rrggbb[aa]");
        float c[4] = {out.r, out.g, out.b, out.a};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int v = 0;
            for (int k = 0; k < 2; ++k) {
                const char h = s[i * 2 + k];
                const int d = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
                if (d < 0) return fail(key, "colour is not hexadecimal");
                v = v * 16 + d;
            }
            // Two digits make 0 to 255: "80" is 8 * 16 + 0 = 128, which becomes about 0.502.
            c[i] = static_cast<float>(v) / 255.0f;
        }
        // Assigned only after all digits were read, so a bad string leaves out unchanged. Alpha
        // digits are checked even without withAlpha, but then the old alpha stays.
        out = {c[0], c[1], c[2], withAlpha && s.size() == 8 ? c[3] : out.a};
        return true;
    }
    // obj[key] as an array of numbers (absent: empty).
    bool numbers(const json& obj, const char* key, std::vector<float>& out, float scale) {
        out.clear();
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_array()) return fail(key, "expected an array of numbers");
        out.reserve(it->size());
        Scope s(*this, key);
        for (size_t i = 0; i < it->size(); ++i) {
            float v = 0;
            // The range check applies to the number as written, before scale. On failure out keeps
            // the elements read so far.
            if (!number((*it)[i], "[" + std::to_string(i) + "]", v)) return false;
            out.push_back(v * scale);
        }
        return true;
    }
    // Null means either absent or of the wrong type, and only ok() tells the two apart. The
    // pointer leads into the document, which has to outlive it.
    const json* object(const json& obj, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (!it->is_object()) {
            fail(key, "expected an object");
            return nullptr;
        }
        return &*it;
    }

  private:
    std::string path_;
};

using Scope = Reader::Scope;

}  // namespace engine::json_read
