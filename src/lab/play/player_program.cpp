#include "lab/play/player_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/program_folder.h"
#include "lab/common/lab_error.h"

namespace lab {

void replaceWithPlayer(int argc, char** argv) {
    // The name is the build's (src/lab/CMakeLists.txt), so the two agree.
    const std::string player = (files::programFolder() / ZINDLE_LAB_PLAYER).string();
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(player.c_str()));
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    // Whatever this process buffered must not be written twice or lost.
    std::fflush(nullptr);
    execv(player.c_str(), arguments.data());
    const int error = errno;
    throw LabError(player, "expected the program that shows play's window beside zindle-lab (" +
                               std::string(std::strerror(error)) + ")");
}

}  // namespace lab
