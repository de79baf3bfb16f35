#pragma once

#include "files/result_set.h"
#include "lab/report/common/picture_format.h"
#include "lab/report/network/network_graph.h"

namespace lab {

// Draws the graph where its nodes and edges stand (Graphviz's nop2: the pos
// attributes of buildNetworkGraph) into the result file, as large as the
// network needs at 14-point labels. Throws
// ReportError naming the file, with Graphviz's own message, when either fails.
void drawNetworkPicture(const NetworkGraph& graph, files::ResultFile& file, PictureFormat format);

}  // namespace lab
