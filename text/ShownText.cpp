/*
 * Walks arbitrary bytes from the left, one character at a time, to check them or make them fit to
 * show. EscapeControls settles bytes below 0x80 itself and asks Utf8SequenceLength about the rest;
 * IsValidUtf8 asks the same question until the text is used up or the answer is 0. No state is
 * kept between calls.
 */
#include "text/ShownText.h"

namespace tq {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xFU];
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The bounds test comes first, so a sequence cut off by the end of the text counts as invalid
    // and nothing past the end is read.
    const auto continuation = [&](std::size_t i) {
        return i < text.size() && (byte(i) & 0xC0U) == 0x80U;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80U) {
        return 1;
    }
    // C0 and C1 are left out because they could only encode values below U+0080, which are
    // overlong.
    if (lead >= 0xC2U && lead <= 0xDFU) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0U && lead <= 0xEFU) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        // After E0, a second byte below A0 would be overlong (under U+0800); after ED, one above
        // 9F would be a surrogate: ED A0 80 is U+D800.
        if ((lead == 0xE0U && byte(1) < 0xA0U) || (lead == 0xEDU && byte(1) > 0x9FU)) {
            return 0;
        }
        return 3;
    }
    if (lead >= 0xF0U && lead <= 0xF4U) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        // F0 needs at least 90 to reach U+10000, and F4 8F ends at U+10FFFF, the last code point.
        if ((lead == 0xF0U && byte(1) < 0x90U) || (lead == 0xF4U && byte(1) > 0x8FU)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20U || c == 0x7FU) {
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                AppendHexByte(out, c);
            }
            ++i;
            continue;
        }
        if (c < 0x80U) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) {
            // Only one byte is consumed, so the next is judged afresh: E2 41 becomes "\xe2A" and
            // the "A" survives.
            AppendHexByte(out, c);
            ++i;
            continue;
        }
        // U+0080 to U+009F, the C1 controls: C2 80 to C2 9F.
        if (length == 2 && c == 0xC2U && static_cast<unsigned char>(text[i + 1]) <= 0x9FU) {
            const auto code = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 0xFU];
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

} // namespace tq
