#pragma once

#include "files/result_set.h"

namespace lab {

// The report's pictures are files of one result set (files/result_set.h);
// this older name is kept only for the drawing code that still says it.
using PendingFile = files::ResultFile;

}  // namespace lab
