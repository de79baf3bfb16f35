#pragma once

#include <string>

#include "lab/report/common/picture_format.h"
#include "lab/report/input/run_files.h"

namespace lab {

// Text made safe to stand in HTML content and in quoted attribute values.
std::string escapeHtml(const std::string& text);

// The page that shows the four pictures (named as the report writes them, in
// the given format) with the run's figures: generations, best fitness, species
// and the champion's nodes and connections. `runName` says where the run came
// from.
std::string indexPage(const RunFiles& run, const std::string& runName, PictureFormat format);

}  // namespace lab
