/*
 * Replaces one file by committing a ResultSet of just that file; a bare name gives an empty
 * folder.
 */
#include "files/replace_file.h"

#include <filesystem>

#include "files/result_set.h"

namespace files {

void replaceFileWhole(const std::string& path, const std::string& content) {
    const std::filesystem::path target(path);
    ResultSet result(target.parent_path());
    result.add(target.filename().string(), content);
    result.commit();
}

}  // namespace files
