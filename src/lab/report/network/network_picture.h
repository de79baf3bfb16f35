#pragma once

#include "files/result_set.h"
#include "lab/report/common/picture_format.h"
#include "lab/report/network/network_graph.h"

namespace lab {

// Lays the graph out with dot and draws it into the result file. Throws
// ReportError naming the file, with Graphviz's own message, when either fails.
void drawNetworkPicture(const NetworkGraph& graph, files::ResultFile& file, PictureFormat format);

}  // namespace lab
