#include "lab/report/network/network_picture.h"

#include <graphviz/gvc.h>
#include <graphviz/types.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "lab/report/common/report_error.h"

namespace lab {
namespace {

// Graphviz prints its errors on standard error unless a handler takes them;
// they are kept here for the report's one-line message instead.
std::string graphvizMessages;

int keepMessage(char* message) {
    graphvizMessages += message;
    return 0;
}

std::string lastMessage() {
    std::string message = graphvizMessages;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    for (char& c : message) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return message.empty() ? "no reason given" : message;
}

// One Graphviz context for the whole process. Graphviz's text layout keeps
// pointers into a context's font table between calls, so freeing a context and
// making another would have it read freed memory; and freeing the last one
// would lose the configuration text that Graphviz reads at start and never
// releases (its plug-in records point into it). So the context is never freed:
// it stays reachable until the process ends.
GVC_t* graphvizContext() {
    static GVC_t* const context = gvContext();
    return context;
}

// Places the graph where its pos attributes say (the laid-out network's
// nodes and routes), and frees that however drawing ends.
class Layout {
  public:
    Layout(GVC_t* context, Agraph_t* graph) : context_(context), graph_(graph) {
        laidOut_ = gvLayout(context_, graph_, "nop2") == 0;
    }
    ~Layout() {
        if (laidOut_) {
            gvFreeLayout(context_, graph_);
        }
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    bool laidOut() const { return laidOut_; }

  private:
    GVC_t* context_;
    Agraph_t* graph_;
    bool laidOut_ = false;
};

// The picture grows with the network instead of the network shrinking into
// the picture, so labels keep their size: PNG at 100 dots per inch, SVG in
// points. Graphviz's SVG renderer scales its drawing wrongly at any
// resolution other than 72 dots per inch.
void setPictureSize(Agraph_t* graph, PictureFormat format) {
    const char* dotsPerInch = format == PictureFormat::Png ? "100" : "72";
    agsafeset(graph, const_cast<char*>("dpi"), const_cast<char*>(dotsPerInch),
              const_cast<char*>(""));
}

// A page of whole points around the laid-out drawing (its bounding box and
// the padding), so that an SVG's size and view box agree and a PNG's pixels
// are not stretched to round them.
void wholePage(Agraph_t* graph) {
    const boxf box = GD_bb(graph);
    const double left = box.LL.x;
    const double bottom = box.LL.y;
    const double right = box.UR.x;
    const double top = box.UR.y;
    const char* padding = agget(graph, const_cast<char*>("pad"));
    const double pad = padding != nullptr && *padding != '\0' ? std::atof(padding) * 72.0 : 4.0;
    const std::string viewport =
        std::to_string(static_cast<long>(std::ceil(right - left + 2 * pad))) + "," +
        std::to_string(static_cast<long>(std::ceil(top - bottom + 2 * pad)));
    agsafeset(graph, const_cast<char*>("viewport"), const_cast<char*>(viewport.c_str()),
              const_cast<char*>(""));
}

}  // namespace

void drawNetworkPicture(const NetworkGraph& graph, files::ResultFile& file, PictureFormat format) {
    setPictureSize(graph.get(), format);
    graphvizMessages.clear();
    const agusererrf previousHandler = agseterrf(keepMessage);
    struct RestoreHandler {
        agusererrf previous;
        ~RestoreHandler() { agseterrf(previous); }
    } restore{previousHandler};

    GVC_t* const context = graphvizContext();
    if (context == nullptr) {
        throw errorInFile(file.finalPath().string(), "Graphviz could not start");
    }
    const Layout layout(context, graph.get());
    if (!layout.laidOut()) {
        throw errorInFile(file.finalPath().string(),
                          "Graphviz could not lay out the network: " + lastMessage());
    }
    wholePage(graph.get());
    // Cairo's PNG renderer draws smooth text and lines; SVG needs no renderer
    // plug-in. Drawn into memory: Graphviz ends the process when a write to
    // a file fails (a full disk), so the file is written here instead.
    const char* renderer = format == PictureFormat::Png ? "png:cairo" : "svg";
    char* data = nullptr;
    unsigned int length = 0;
    const int rendered = gvRenderData(context, graph.get(), renderer, &data, &length);
    const std::unique_ptr<char, void (*)(char*)> picture(data, gvFreeRenderData);
    if (rendered != 0 || data == nullptr) {
        throw errorInFile(file.finalPath().string(),
                          "Graphviz could not draw the network: " + lastMessage());
    }
    if (std::fwrite(data, 1, length, file.stream()) != length) {
        file.closeStream();
        throw errorInFile(file.finalPath().string(), "could not be written");
    }
    file.closeStream();
}

}  // namespace lab
