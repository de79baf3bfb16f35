#include "lab/report/common/report_error.h"

namespace lab {
namespace {

std::string shown(const std::string& text) {
    constexpr std::size_t kLongest = 60;
    std::string result;
    for (char c : text.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        result += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    if (text.size() > kLongest) {
        result += "...";
    }
    return result;
}

}  // namespace

ReportError errorAtLine(const std::string& file, int line, const std::string& expected,
                        const std::string& found) {
    return ReportError(file + ": line " + std::to_string(line) + ": expected " + expected +
                       ", got '" + shown(found) + "'");
}

ReportError errorInFile(const std::string& file, const std::string& what) {
    return ReportError(file + ": " + what);
}

}  // namespace lab
