#include "settings/IniText.h"

#include <climits>
#include <cstddef>
#include <vector>

namespace tq::ini {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// One line of the file: its content (without "\n" or "\r\n") and where the next line begins.
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end; // just past the line ending, or the end of the text
    bool terminated;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        if (newline == std::string_view::npos) {
            // A "\r" at the very end starts a "\r\n" that is not complete: it is no part of
            // the line, just as when the "\n" follows.
            const bool carriageReturn = text.back() == '\r';
            lines.push_back({begin, text.size() - (carriageReturn ? 1 : 0), text.size(), false});
            break;
        }
        std::size_t contentEnd = newline;
        if (contentEnd > begin && text[contentEnd - 1] == '\r') {
            --contentEnd;
        }
        lines.push_back({begin, contentEnd, newline + 1, true});
        begin = newline + 1;
    }
    return lines;
}

std::string_view Content(std::string_view text, const Line& line) {
    return text.substr(line.begin, line.contentEnd - line.begin);
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view content) {
    content = TrimBlanks(content);
    if (content.empty() || content.front() != '[') {
        return std::nullopt;
    }
    content.remove_prefix(1);
    const std::size_t close = content.find(']');
    return TrimBlanks(content.substr(0, close));
}

bool IsComment(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// Where the value of a "key=value" line begins (after the equals sign and its blanks), measured
// from the line's start; nullopt when the line is not an entry for key.
std::optional<std::size_t> ValueOffset(std::string_view content, std::string_view key) {
    const std::string_view trimmed = TrimBlanks(content);
    if (IsComment(trimmed)) {
        return std::nullopt;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos || !SameName(TrimBlanks(content.substr(0, equals)), key)) {
        return std::nullopt;
    }
    std::size_t offset = equals + 1;
    while (offset < content.size() && IsBlank(content[offset])) {
        ++offset;
    }
    return offset;
}

struct Found {
    std::optional<std::size_t> sectionLine; // index of the section's header
    std::optional<std::size_t> keyLine;     // index of the key's line
    std::size_t valueOffset = 0;            // in the key's line
    std::size_t lastContentLine = 0;        // last non-blank line of the section
};

Found Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
             std::string_view key) {
    Found found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = Content(text, lines[i]);
        const std::optional<std::string_view> name = SectionName(content);
        if (!found.sectionLine) {
            if (name && SameName(*name, section)) {
                found.sectionLine = i;
                found.lastContentLine = i;
            }
            continue;
        }
        if (name) {
            break; // the next section begins
        }
        if (!TrimBlanks(content).empty()) {
            found.lastContentLine = i;
        }
        if (const std::optional<std::size_t> offset = ValueOffset(content, key)) {
            found.keyLine = i;
            found.valueOffset = *offset;
            break;
        }
    }
    return found;
}

std::string_view LineEnding(std::string_view text) {
    const std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
}

// What ends the text's unterminated last line: the file's own line ending, or only the "\n"
// when a "\r" is already there.
std::string_view LineEndingAfter(std::string_view text) {
    return text.ends_with('\r') ? "\n" : LineEnding(text);
}

bool HasNoLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool IsWritableName(std::string_view name) {
    return !name.empty() && HasNoLineBreakOrNul(name) && !IsBlank(name.front()) &&
           !IsBlank(name.back());
}

// A UTF-8 byte-order mark that an editor may put before the first line. It is not part of the
// first line's name: a read passes over it and a write keeps it in front.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

} // namespace

std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
    text = WithoutByteOrderMark(text);
    const std::vector<Line> lines = SplitLines(text);
    const Found found = Locate(text, lines, section, key);
    if (!found.keyLine) {
        return std::nullopt;
    }
    return Content(text, lines[*found.keyLine]).substr(found.valueOffset);
}

int LeadingInteger(std::string_view value) {
    while (!value.empty() && IsBlank(value.front())) {
        value.remove_prefix(1);
    }
    int result = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            break;
        }
        const int digit = c - '0';
        if (result > (INT_MAX - digit) / 10) {
            return INT_MAX;
        }
        result = result * 10 + digit;
    }
    return result;
}

bool IsWritableSection(std::string_view section) {
    return IsWritableName(section) && section.find(']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
    return IsWritableName(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
           !IsComment(key);
}

bool IsWritableValue(std::string_view value) {
    return HasNoLineBreakOrNul(value);
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::string_view mark = text.substr(0, text.size() - WithoutByteOrderMark(text).size());
    text.remove_prefix(mark.size());
    const std::vector<Line> lines = SplitLines(text);
    const Found found = Locate(text, lines, section, key);
    const std::string_view eol = LineEnding(text);
    std::string result(mark);
    result.reserve(mark.size() + text.size() + section.size() + key.size() + value.size() + 8);

    if (found.keyLine) {
        const Line& line = lines[*found.keyLine];
        result.append(text.substr(0, line.begin + found.valueOffset));
        result.append(value);
        result.append(text.substr(line.contentEnd));
        return result;
    }
    if (found.sectionLine) {
        const Line& last = lines[found.lastContentLine];
        result.append(text.substr(0, last.end));
        if (!last.terminated) {
            result.append(LineEndingAfter(text));
        }
        result.append(key).append("=").append(value).append(eol);
        result.append(text.substr(last.end));
        return result;
    }
    result.append(text);
    if (!lines.empty() && !lines.back().terminated) {
        result.append(LineEndingAfter(text));
    }
    result.append("[").append(section).append("]").append(eol);
    result.append(key).append("=").append(value).append(eol);
    return result;
}

} // namespace tq::ini
