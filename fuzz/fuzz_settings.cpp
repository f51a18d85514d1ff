// Fuzz target: arbitrary settings file contents. Reading never fails, whatever the file holds; a
// write followed by a read returns what was written, and the write keeps every other line of the
// file byte for byte. Checked on the text itself and through real files.
#include "settings/IniText.h"
#include "settings/ProfileFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Show(const char* label, std::string_view text) {
    std::fprintf(stderr, "%s (%zu bytes): \"", label, text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::fprintf(stderr, byte >= 0x20 && byte < 0x7F && c != '\\' ? "%c" : "\\x%02x", byte);
    }
    std::fprintf(stderr, "\"\n");
}

// What a failing input was, spelled out.
struct Case {
    std::string_view section, key, value, text, written;
};

[[noreturn]] void Fail(const char* what, const Case& c) {
    std::fprintf(stderr, "%s\n", what);
    Show("section", c.section);
    Show("key", c.key);
    Show("value", c.value);
    Show("file text", c.text);
    Show("written", c.written);
    std::abort();
}

// The file's lines with their endings ("\n", or "\r\n" counted with its "\r"); the last line may
// have none.
struct RawLine {
    std::string_view content;
    std::string_view ending;
    std::string_view Whole() const { return {content.data(), content.size() + ending.size()}; }
};

std::vector<RawLine> Lines(std::string_view text) {
    std::vector<RawLine> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        // The ending: "\r\n", "\n", or at the very end of the file a lone "\r" or nothing.
        std::size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
        if (contentEnd > 0 && text[contentEnd - 1] == '\r') {
            --contentEnd;
        }
        lines.push_back({text.substr(0, contentEnd), text.substr(contentEnd, end - contentEnd)});
        text.remove_prefix(end);
    }
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// after is before with one line's value changed, or with one or two lines (a key, or a section
// and a key) inserted, where the line before an insertion may have gained a line ending if it
// had none. Every other line is there byte for byte, in its order.
bool KeepsOtherLines(std::string_view before, std::string_view after, std::string_view section,
                     std::string_view key, std::string_view value) {
    // A byte-order mark in front is kept, and is no line of its own.
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (before.starts_with(kMark)) {
        if (!after.starts_with(kMark)) {
            return false;
        }
        before.remove_prefix(kMark.size());
        after.remove_prefix(kMark.size());
    }
    const std::vector<RawLine> a = Lines(before);
    const std::vector<RawLine> b = Lines(after);
    std::size_t same = 0;
    while (same < a.size() && same < b.size() && a[same].Whole() == b[same].Whole()) {
        ++same;
    }
    if (a.size() == b.size()) {
        // One changed line: the part up to the value is kept, and the ending.
        if (same == a.size()) {
            return true; // the key had that value already
        }
        for (std::size_t i = same + 1; i < a.size(); ++i) {
            if (a[i].Whole() != b[i].Whole()) {
                return false;
            }
        }
        const std::string_view old = a[same].content;
        const std::size_t equals = old.find('=');
        if (equals == std::string_view::npos) {
            return false;
        }
        const std::size_t valueAt =
            old.size() - WithoutLeadingBlanks(old.substr(equals + 1)).size();
        return b[same].ending == a[same].ending &&
               b[same].content == std::string(old.substr(0, valueAt)) + std::string(value);
    }
    const std::size_t inserted = b.size() - a.size();
    if (b.size() < a.size() || inserted > 2) {
        return false;
    }
    // An unterminated line before the insertion gains an ending.
    std::size_t at = same;
    if (at + 1 == a.size() && !a[at].ending.ends_with('\n') && b[at].content == a[at].content &&
        b[at].Whole().starts_with(a[at].Whole()) &&
        (b[at].Whole() == std::string(a[at].content) + "\n" ||
         b[at].Whole() == std::string(a[at].content) + "\r\n")) {
        ++at;
    }
    if (inserted == 2 && b[at].content != "[" + std::string(section) + "]") {
        return false;
    }
    if (b[at + inserted - 1].content != std::string(key) + "=" + std::string(value)) {
        return false;
    }
    for (std::size_t i = at; i < a.size(); ++i) {
        if (a[i].Whole() != b[i + inserted].Whole()) {
            return false;
        }
    }
    return true;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.good()) {
        std::abort();
    }
}

fs::path g_folder;

std::string PickName(FuzzedDataProvider& input, const std::vector<const char*>& usual) {
    const std::size_t pick = input.ConsumeIntegralInRange<std::size_t>(0, usual.size());
    return pick < usual.size() ? usual[pick] : input.ConsumeRandomLengthString(12);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tq-fuzz-settings-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    g_folder = pattern;
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = PickName(input, {"TQ", "tq", "Other"});
    const std::string key = PickName(input, {"CentCheck", "SplashOn", "SamplesCheck", "centcheck"});
    const std::string value = input.ConsumeRandomLengthString(16);
    // Files are slow beside the text alone: one input in eight goes through them.
    const bool throughFiles = input.ConsumeIntegralInRange(0, 7) == 0;
    const std::string text = input.ConsumeRemainingBytesAsString();

    // The text alone.
    const std::optional<std::string_view> found = tq::ini::FindValue(text, section, key);
    const int stored = found ? tq::ini::LeadingInteger(*found) : -1;
    const bool writable = tq::ini::IsWritableSection(section) && tq::ini::IsWritableKey(key) &&
                          tq::ini::IsWritableValue(value);
    std::string written;
    if (writable) {
        written = tq::ini::WithValue(text, section, key, value);
        const std::optional<std::string_view> back = tq::ini::FindValue(written, section, key);
        if (!back || *back != WithoutLeadingBlanks(value)) {
            Fail("the written value does not read back", {section, key, value, text, written});
        }
        if (!KeepsOtherLines(text, written, section, key, value)) {
            Fail("the write changed another line", {section, key, value, text, written});
        }
    }

    if (!throughFiles) {
        return 0;
    }
    // The same through a real file: a fresh name each time, as a file the program has not seen.
    static unsigned counter = 0;
    const std::string name = "s" + std::to_string(counter++) + ".ini";
    const fs::path file = g_folder / name;
    WriteFile(file, text);
    if (tq::GetPrivateProfileInt(section, key, -1, name) != stored) {
        Fail("the file reads otherwise than its text", {section, key, value, text, written});
    }
    if (tq::WritePrivateProfileString(section, key, value, name) != writable) {
        Fail(writable ? "a write failed" : "a write that would break the file succeeded",
             {section, key, value, text, written});
    }
    if (ReadFile(file) != (writable ? written : text)) {
        Fail("the file is not the text written", {section, key, value, text, written});
    }
    if (writable && tq::GetPrivateProfileInt(section, key, -1, name) !=
                        tq::ini::LeadingInteger(WithoutLeadingBlanks(value))) {
        Fail("the file does not read back what was written", {section, key, value, text, written});
    }
    fs::remove(file);
    return 0;
}
