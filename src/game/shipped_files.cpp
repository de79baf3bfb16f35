/*
 * Joins a file name onto the program's folder, so the working directory plays no part.
 */
#include "game/shipped_files.h"

#include "files/program_folder.h"

namespace game {

std::string shippedFilePath(const char* file) {
    return (files::programFolder() / file).string();
}

}  // namespace game
