/*
 * Reads a whole file through files::readRegularFile and turns its ReadError into a LabError that
 * says what the caller expected at that path.
 */
#include "lab/common/text_file.h"

#include "files/regular_file.h"
#include "lab/common/lab_error.h"

namespace lab {

std::string readTextFile(const std::string& path, const std::string& what,
                         std::uintmax_t maxBytes) {
    try {
        return files::readRegularFile(path, static_cast<std::size_t>(maxBytes));
    } catch (const files::ReadError& error) {
        throw LabError(path, "expected " + what + " (" + error.what() + ")");
    }
}

}  // namespace lab
