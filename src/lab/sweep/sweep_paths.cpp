/*
 * Keeps the names and paths of a sweep within its own folder. plainName makes a name that
 * isPlainName accepts, and insideSweep applies isPlainName to the parts of a relative path while
 * walking down from the sweep folder. Nothing is created or locked here, so a result describes the
 * disk only at the time of the call.
 */
#include "lab/sweep/sweep_paths.h"

#include <sys/stat.h>

#include "lab/common/lab_error.h"

namespace lab {

namespace {

// Names the sweep makes are cut to this; the files named after them (a
// run's status and logs: "<name>-seed-<S>.task.log") stay below the 255
// bytes of a file name.
constexpr std::size_t kLongestMadeName = 200;
constexpr std::size_t kLongestName = 250;

bool plainByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > kLongestName || name[0] == '.') {
        return false;
    }
    for (const char c : name) {
        if (!plainByte(c)) {
            return false;
        }
    }
    return true;
}

// Different texts can give one name: "a b" and "a/b" both become a_b. A leading dot stays behind
// an added '_', and the cut comes last so that this byte counts too.
std::string plainName(const std::string& text) {
    std::string name;
    for (const char c : text) {
        name += plainByte(c) ? c : '_';
    }
    if (name.empty() || name[0] == '.') {
        name = "_" + name;
    }
    return name.substr(0, kLongestMadeName);
}

std::filesystem::path insideSweep(const std::filesystem::path& sweep, const std::string& relative) {
    const std::filesystem::path parts(relative);
    std::filesystem::path at = sweep;
    // An absolute path must be refused before the walk: joined with /, it would replace `sweep`
    // altogether.
    if (parts.empty() || parts.is_absolute()) {
        throw LabError((sweep / relative).string(), "expected a path inside the sweep folder");
    }
    std::size_t left = static_cast<std::size_t>(std::distance(parts.begin(), parts.end()));
    for (const std::filesystem::path& part : parts) {
        --left;
        at /= part;
        if (!isPlainName(part.string())) {
            throw LabError(at.string(),
                           "expected a path inside the sweep folder, made of plain "
                           "names (letters, digits, '.', '_', '-')");
        }
        struct stat status {};
        // lstat sees a link itself, even a dangling one. A part that cannot be examined is passed
        // over, but the names after it are still checked.
        if (::lstat(at.c_str(), &status) != 0) {
            continue;
        }
        if (S_ISLNK(status.st_mode)) {
            throw LabError(at.string(),
                           "expected a folder or file of the sweep itself, got a "
                           "symbolic link (it may lead out of the sweep folder)");
        }
        // For runs/base/seed-7, left is 2, 1, 0: runs and base must be folders, the last may be a
        // file.
        if (left > 0 && !S_ISDIR(status.st_mode)) {
            throw LabError(at.string(), "expected a folder of the sweep");
        }
    }
    return at;
}

void checkNoControlCharacters(const std::string& text, const std::string& subject) {
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and fall below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            throw UsageError(subject,
                             "expected text without control characters (a newline "
                             "would start a line or command of its own), got '" +
                                 text + "'");
        }
    }
}

}  // namespace lab
