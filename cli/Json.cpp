/*
 * Writes JSON to a stream as the calls come, remembering only one flag per open object or array
 * and whether a key awaits its value. Keys and values alike go through BeforeValue, which places
 * the comma, line break and indentation. Callers must pair each Begin with its End and, inside an
 * object, call Key before each value. Closing the outermost bracket ends the document with a line
 * break.
 */
#include "cli/Json.h"

#include "text/ShownText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tq::cli {

void WriteJsonString(std::ostream& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out << '"';
    std::size_t i = 0;
    while (i < value.size()) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\') {
            out << '\\' << static_cast<char>(c);
        } else if (c == '\n') {
            out << "\\n";
        } else if (c == '\t') {
            out << "\\t";
        } else if (c == '\r') {
            out << "\\r";
        } else if (c < 0x20U || c == 0x7FU) {
            // The byte's two halves are the last two hex digits: 0x1B ends in "1b".
            out << "\\u00" << kHex[c >> 4] << kHex[c & 0xFU];
        } else if (c >= 0x80U) {
            const std::size_t length = Utf8SequenceLength(value.substr(i));
            // Only one byte is skipped, so valid text right after a bad byte is still written as
            // it is.
            if (length == 0) {
                out << "\\ufffd";
                ++i;
                continue;
            }
            out << value.substr(i, length);
            i += length;
            continue;
        } else {
            out << static_cast<char>(c);
        }
        ++i;
    }
    out << '"';
}

void JsonWriter::NewLine() {
    m_out << '\n';
    for (std::size_t level = 0; level < m_hasMembers.size(); ++level) {
        m_out << "  ";
    }
}

void JsonWriter::BeforeValue() {
    // The key has already placed the comma and the line break, so its value only uses up the flag
    // and stays on the same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMembers.empty()) {
        if (m_hasMembers.back()) {
            m_out << ',';
        }
        m_hasMembers.back() = true;
        NewLine();
    }
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    WriteJsonString(m_out, key);
    m_out << ": ";
    m_afterKey = true;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    m_out << '{';
    m_hasMembers.push_back(false);
}

void JsonWriter::BeginArray() {
    BeforeValue();
    m_out << '[';
    m_hasMembers.push_back(false);
}

void JsonWriter::Close(char bracket) {
    // Read before the pop, which discards it. NewLine comes after the pop, so the bracket is
    // indented one level less than the members; without members it follows directly, as in "{}".
    const bool hadMembers = !m_hasMembers.empty() && m_hasMembers.back();
    if (!m_hasMembers.empty()) {
        m_hasMembers.pop_back();
    }
    if (hadMembers) {
        NewLine();
    }
    m_out << bracket;
    if (m_hasMembers.empty()) {
        m_out << '\n';
    }
}

void JsonWriter::EndObject() {
    Close('}');
}

void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    WriteJsonString(m_out, value);
}

void JsonWriter::Number(double value) {
    // Null calls BeforeValue itself. Calling it here first would use up the key's flag and put a
    // comma between the key and null.
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    // The shortest text that reads back as the same double.
    std::array<char, 32> buffer{};
    // to_chars ignores the locale, so the decimal sign is always a point, and it adds no
    // terminating zero, hence the write by length.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    m_out.write(buffer.data(), end - buffer.data());
    static_cast<void>(error); // 32 characters hold any double
}

void JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    std::array<char, 24> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    m_out.write(buffer.data(), end - buffer.data());
    static_cast<void>(error); // 24 characters hold any 64-bit integer
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    m_out << (value ? "true" : "false");
}

void JsonWriter::Null() {
    BeforeValue();
    m_out << "null";
}

} // namespace tq::cli
