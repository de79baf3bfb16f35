/*
 * Writes and checks the line that closes a saved text with a hash of everything above it. Both
 * directions use fnv1a64 and hexNumber, so the words can be compared as strings.
 */
#include "text/checksum_line.h"

#include "text/number_text.h"

namespace text {

namespace {

constexpr const char* kForm = "'checksum <16 hex digits>'";

}  // namespace

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Without the cast, a byte above 127 could be sign-extended and flip the hash's upper
        // bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string checksumLine(std::string_view text) {
    return "checksum " + hexNumber(fnv1a64(text)) + "\n";
}

void readChecksumLine(LineReader& reader) {
    if (!reader.next()) {
        reader.fail(std::string(kForm) +
                    " as the last line (files written before checksums were added are not "
                    "taken up)");
    }
    const Line& line = reader.line();
    if (line.words.size() != 2 || line.words[0] != "checksum") {
        reader.fail(kForm);
    }
    // Must be taken before the next() call below, which moves the line start that textBefore()
    // measures to.
    const std::string expected = hexNumber(fnv1a64(reader.textBefore()));
    if (line.words[1] != expected) {
        reader.fail("'checksum " + expected +
                    "', the checksum of the lines above it (the file "
                    "was changed after it was written)");
    }
    if (reader.next()) {
        reader.fail("nothing after the checksum line");
    }
}

}  // namespace text
