/*
 * Turns arbitrary bytes into text fit for a one-line message. The flattening walks the input once,
 * and a byte that starts no well-formed sequence is escaped alone, so reading resumes at the very
 * next byte. Quoting cuts the raw bytes first and flattens what is left.
 */
#include "text/shown_text.h"

#include <cstdio>

namespace text {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // 0xc0 and 0xc1 are no lead bytes: they could only start overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // Some leads narrow the second byte: e0 80..9f would be overlong, ed a0..bf a surrogate.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // Likewise f0 80..8f is overlong and f4 90..bf lies beyond U+10FFFF.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut off by the end of the text is not read past it.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

// U+FEFF, the byte-order mark: well-formed, but invisible in a quote.
bool isByteOrderMark(std::string_view text, std::size_t at) {
    return text.substr(at, 3) == "\xef\xbb\xbf";
}

}  // namespace

std::string oneLine(std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') {
            line += ' ';
            ++i;
        } else if (c >= 0x20 && c < 0x7f) {
            line += text[i++];
        } else if (const std::size_t length =
                       c >= 0x80 && !isByteOrderMark(text, i) ? utf8Length(text, i) : 0) {
            line += text.substr(i, length);
            i += length;
        } else {
            // Room for four characters and the closing null: byte 0x1b becomes \x1b.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            line += escaped;
            ++i;
        }
    }
    return line;
}

std::string excerpt(std::string_view text) {
    if (text.size() <= kExcerptLength) {
        return oneLine(text);
    }
    // 77 bytes and the dots make 80, before escapes lengthen the line. A character split by the
    // cut has its remaining bytes escaped.
    return oneLine(text.substr(0, kExcerptLength - 3)) + "...";
}

std::string trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return "";
    }
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace text
