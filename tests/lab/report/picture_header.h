#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace lab {

// The size a picture file declares, read independently of the report's own
// check: for a PNG the IHDR chunk that must follow the signature, for an SVG
// the root element's width and height. valid is false for anything else.
struct PictureHeader {
    bool valid = false;
    int width = 0;
    int height = 0;
};

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline PictureHeader pngHeader(const std::string& path) {
    const std::string bytes = fileBytes(path);
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the first chunk: length 13, type IHDR, width, height.
    if (bytes.size() < 33 || bytes.compare(0, 8, signature) != 0 ||
        bytes.compare(8, 8, std::string("\0\0\0\x0dIHDR", 8)) != 0) {
        return {};
    }
    const auto be32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return static_cast<int>(value);
    };
    const std::string end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (bytes.compare(bytes.size() - 12, 12, end) != 0) {
        return {};
    }
    return {true, be32(16), be32(20)};
}

// An SVG's drawing must also use the page as declared: its viewBox spans the
// same width and height, or the drawing is scaled off the page.
inline PictureHeader svgHeader(const std::string& path) {
    const std::string text = fileBytes(path);
    std::smatch size;
    std::smatch box;
    static const std::regex root(R"(<svg[^>]*\swidth="(\d+)pt"[^>]*\sheight="(\d+)pt")");
    static const std::regex viewBox(
        R"re(<svg[^>]*\sviewBox="[-\d.]+ [-\d.]+ ([\d.]+) ([\d.]+)")re");
    if (!std::regex_search(text, size, root) || !std::regex_search(text, box, viewBox) ||
        text.find("</svg>") == std::string::npos) {
        return {};
    }
    const int width = std::stoi(size[1]);
    const int height = std::stoi(size[2]);
    if (std::stod(box[1]) != width || std::stod(box[2]) != height) {
        return {};
    }
    return {true, width, height};
}

}  // namespace lab
