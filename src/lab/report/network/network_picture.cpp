#include "lab/report/network/network_picture.h"

#include <graphviz/gvc.h>

#include <cstdio>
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

// Frees the layout however drawing ends.
class Layout {
  public:
    Layout(GVC_t* context, Agraph_t* graph) : context_(context), graph_(graph) {
        laidOut_ = gvLayout(context_, graph_, "dot") == 0;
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

// The report's picture size exactly, so that every picture matches: PNG in
// pixels at 100 dots per inch, SVG in points. Graphviz's SVG renderer scales
// its drawing wrongly at any resolution other than 72 dots per inch.
void setPictureSize(Agraph_t* graph, PictureFormat format) {
    const double dotsPerInch = format == PictureFormat::Png ? 100.0 : 72.0;
    const auto set = [&](const char* name, const std::string& value) {
        agsafeset(graph, const_cast<char*>(name), const_cast<char*>(value.c_str()),
                  const_cast<char*>(""));
    };
    const auto number = [](double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
        return std::string(buffer);
    };
    set("dpi", number(dotsPerInch));
    set("size",
        number(kPictureWidth / dotsPerInch) + "," + number(kPictureHeight / dotsPerInch) + "!");
    // Centres the drawing on a page of exactly that size (in points).
    set("viewport", number(kPictureWidth * 72.0 / dotsPerInch) + "," +
                        number(kPictureHeight * 72.0 / dotsPerInch));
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
