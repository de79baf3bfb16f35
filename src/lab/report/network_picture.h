#pragma once

#include "lab/report/network_graph.h"
#include "lab/report/pending_file.h"
#include "lab/report/picture_format.h"

namespace lab {

// Lays the graph out with dot and draws it into the pending file. Throws
// ReportError naming the file, with Graphviz's own message, when either fails.
void drawNetworkPicture(const NetworkGraph& graph, PendingFile& file, PictureFormat format);

}  // namespace lab
