/*
 * Builds the path of a configuration file in the program's folder.
 */
#include "lab/common/game_config.h"

#include "files/program_folder.h"

namespace lab {

std::string defaultConfigPath(const char* file) {
    return (files::programFolder() / file).string();
}

}  // namespace lab
