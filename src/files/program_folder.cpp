#include "files/program_folder.h"

namespace files {

std::filesystem::path programFolder() {
    // Linux names the running program's file here.
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

}  // namespace files
