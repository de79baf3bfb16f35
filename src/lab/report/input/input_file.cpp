/*
 * Reads a whole input file through files::readRegularFile and turns its ReadError into the
 * report's own error.
 */
#include "lab/report/input/input_file.h"

#include "files/regular_file.h"
#include "lab/report/common/report_error.h"

namespace lab {

std::string readInputFile(const std::filesystem::path& path, std::size_t largest) {
    const std::string name = path.string();
    try {
        return files::readRegularFile(name, largest);
    } catch (const files::ReadError& error) {
        // Shifting by 20 turns bytes into whole MiB: the default of 67108864 shows as 64.
        throw errorInFile(name, std::string("expected a readable regular file of at most ") +
                                    std::to_string(largest >> 20) + " MiB: " + error.what());
    }
}

}  // namespace lab
