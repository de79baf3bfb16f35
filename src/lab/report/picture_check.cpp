/*
 * Decides whether a drawn picture is complete by reading the file back and looking at its start
 * and end, or for SVG at its opening and closing tags. What lies between is not parsed, so a
 * passing result speaks for completeness, not for valid content. A read error becomes a returned
 * message like the other failures.
 */
#include "lab/report/picture_check.h"

#include <cstring>

#include "files/regular_file.h"

namespace lab {
namespace {

// Far above any picture of the report's size, which is drawn in memory anyway.
constexpr std::size_t kLargestPictureBytes = 256u * 1024u * 1024u;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// An IEND chunk: length 0, type, CRC.
constexpr unsigned char kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::string checkWholePicture(const std::filesystem::path& path, PictureFormat format) {
    std::string bytes;
    try {
        bytes = files::readRegularFile(path.string(), kLargestPictureBytes);
    } catch (const files::ReadError& error) {
        return std::string("the drawn file cannot be read back: ") + error.what();
    }
    if (format == PictureFormat::Png) {
        // The size test comes first: below 8 + 12 = 20 bytes the two comparisons would overlap or
        // reach outside the data.
        const bool whole =
            bytes.size() >= sizeof kPngSignature + sizeof kPngEnd &&
            std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0 &&
            std::memcmp(bytes.data() + bytes.size() - sizeof kPngEnd, kPngEnd, sizeof kPngEnd) == 0;
        return whole ? ""
                     : "the drawn PNG is incomplete (" + std::to_string(bytes.size()) +
                           " bytes, no closing IEND chunk)";
    }
    // A final newline after the closing tag would otherwise defeat the comparison at the end.
    const std::string text = withoutTrailingBlanks(bytes);
    const std::string end = "</svg>";
    const bool whole = text.find("<svg") != std::string::npos && text.size() >= end.size() &&
                       text.compare(text.size() - end.size(), end.size(), end) == 0;
    return whole ? "" : "the drawn SVG is incomplete (no closing </svg>)";
}

}  // namespace lab
