#include "lab/common/text_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "lab/common/lab_error.h"

std::string readTextFile(const std::string& path, const std::string& what,
                         std::uintmax_t maxBytes) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        throw LabError(path, "expected " + what + " (no such readable file)");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) {
        throw LabError(path,
                       "expected " + what + " of at most " + std::to_string(maxBytes) + " bytes");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LabError(path, "expected " + what + " (cannot open it)");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
