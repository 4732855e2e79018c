// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small JSON reader for tests: enough of RFC 8259 to read what the
// program writes and to refuse what it must not write (a trailing comma, a
// raw control character in a string, a duplicate key, a number JSON does not
// allow). Numbers read as doubles; \u escapes outside the basic plane's
// single units are not needed here.

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace testsupport {

struct JsonValue;
using JsonObjectMap = std::map<std::string, JsonValue>;
using JsonArray = std::vector<JsonValue>;
struct JsonValue {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
                 std::shared_ptr<JsonObjectMap>>
        v;
    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    double Number() const { return std::get<double>(v); }
    const std::string& String() const { return std::get<std::string>(v); }
    const JsonArray& Array() const { return *std::get<std::shared_ptr<JsonArray>>(v); }
    const JsonObjectMap& Object() const { return *std::get<std::shared_ptr<JsonObjectMap>>(v); }
    const JsonValue& operator[](const std::string& key) const { return Object().at(key); }
};

class JsonReader {
  public:
    explicit JsonReader(std::string text) : text_(std::move(text)) {}

    // The value, or nullopt when the text is not one JSON value.
    std::optional<JsonValue> Read() {
        try {
            JsonValue value = Value();
            Blanks();
            if (pos_ != text_.size()) return std::nullopt;
            return value;
        } catch (const std::runtime_error&) {
            return std::nullopt;
        }
    }

  private:
    [[noreturn]] static void Fail() { throw std::runtime_error("not JSON"); }
    char Peek() { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void Expect(char c) {
        if (Peek() != c) Fail();
        ++pos_;
    }
    void Blanks() {
        while (pos_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
    }
    bool Word(std::string_view word) {
        if (text_.compare(pos_, word.size(), word) != 0) return false;
        pos_ += word.size();
        return true;
    }
    JsonValue Value() {
        Blanks();
        const char c = Peek();
        if (c == '{') return ObjectValue();
        if (c == '[') return ArrayValue();
        if (c == '"') return {StringValue()};
        if (Word("null")) return {nullptr};
        if (Word("true")) return {true};
        if (Word("false")) return {false};
        return {NumberValue()};
    }
    JsonValue ObjectValue() {
        auto object = std::make_shared<JsonObjectMap>();
        Expect('{');
        Blanks();
        if (Peek() == '}') {
            ++pos_;
            return {object};
        }
        for (;;) {
            Blanks();
            std::string key = StringValue();
            Blanks();
            Expect(':');
            if (!object->emplace(key, Value()).second) Fail();  // duplicate key
            Blanks();
            if (Peek() == '}') {
                ++pos_;
                return {object};
            }
            Expect(',');
        }
    }
    JsonValue ArrayValue() {
        auto array = std::make_shared<JsonArray>();
        Expect('[');
        Blanks();
        if (Peek() == ']') {
            ++pos_;
            return {array};
        }
        for (;;) {
            array->push_back(Value());
            Blanks();
            if (Peek() == ']') {
                ++pos_;
                return {array};
            }
            Expect(',');
        }
    }
    static void AppendUtf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::string StringValue() {
        Expect('"');
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) Fail();
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) Fail();  // must be escaped
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = Peek();
            ++pos_;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (pos_ + 4 > text_.size()) Fail();
                    const std::string hex = text_.substr(pos_, 4);
                    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                        Fail();
                    }
                    AppendUtf8(static_cast<unsigned>(std::stoul(hex, nullptr, 16)), out);
                    pos_ += 4;
                    break;
                }
                default:
                    Fail();
            }
        }
    }
    double NumberValue() {
        // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
        const std::size_t start = pos_;
        const auto digits = [this] {
            const std::size_t from = pos_;
            while (std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
            if (pos_ == from) Fail();
        };
        if (Peek() == '-') ++pos_;
        if (Peek() == '0') {
            ++pos_;
        } else {
            digits();
        }
        if (Peek() == '.') {
            ++pos_;
            digits();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            digits();
        }
        return std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
    }

    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace testsupport
