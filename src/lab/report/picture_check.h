#pragma once

#include <filesystem>
#include <string>

#include "lab/report/common/picture_format.h"

namespace lab {

// Whether the file holds a whole picture of the format: a PNG from its
// signature through its closing IEND chunk, an SVG document through its closing
// tag. The drawing libraries do not report every failed write (a full disk),
// so each picture is read back before it is put in place. Returns an empty
// string when it is whole, otherwise what is wrong.
std::string checkWholePicture(const std::filesystem::path& path, PictureFormat format);

}  // namespace lab
