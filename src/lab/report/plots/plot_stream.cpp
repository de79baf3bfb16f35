#include "lab/report/plots/plot_stream.h"

#include <plplot.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "files/unfinished_files.h"
#include "lab/report/common/report_error.h"

namespace lab {
namespace {

// The file being drawn, for the exit handler below.
const files::ResultFile* drawing = nullptr;

// PLplot ends the process on errors it considers fatal. Should that happen in
// spite of the checks made before drawing, the message stays one line and no
// half-drawn file is left.
int onPlplotExit(const char* message) {
    files::removeUnfinished();
    if (drawing != nullptr) {
        std::fprintf(stderr, "zindle-lab: %s: PLplot failed: %s\n",
                     drawing->finalPath().string().c_str(), message);
    } else {
        std::fprintf(stderr, "zindle-lab: PLplot failed: %s\n", message);
    }
    std::fflush(stderr);
    ::_exit(1);
}

bool deviceAvailable(const char* name) {
    constexpr int kMaxDevices = 128;
    const char* menu[kMaxDevices] = {};
    const char* names[kMaxDevices] = {};
    const char** menuList = menu;
    const char** nameList = names;
    int count = kMaxDevices;
    plgDevs(&menuList, &nameList, &count);
    for (int i = 0; i < count; ++i) {
        if (names[i] != nullptr && std::strcmp(names[i], name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

PlotStream::PlotStream(files::ResultFile& file, PictureFormat format, int colours) : file_(file) {
    const char* device = format == PictureFormat::Png ? "pngcairo" : "svgcairo";
    // Asked for a device it does not have, PLplot would prompt on the terminal.
    if (!deviceAvailable(device)) {
        throw errorInFile(file.finalPath().string(),
                          std::string("expected PLplot's ") + device +
                              " device (Debian package plplot-driver-cairo)");
    }
    plsexit(onPlplotExit);
    plgstrm(&previousStream_);
    PLINT stream = -1;
    plmkstrm(&stream);
    if (stream < 0) {
        throw errorInFile(file.finalPath().string(), "PLplot has no free stream to draw it");
    }
    stream_ = stream;
    drawing = &file_;
    // Errors are stored here rather than printed.
    plsError(&errorCode_, errorMessage_);
    plsdev(device);
    plsfile(file_.takeStream());
    plspage(0.0, 0.0, kPictureWidth, kPictureHeight, 0, 0);
    plscmap0n(colours);
    plscolbg(255, 255, 255);
    plinit();
    setColour(kInk, {30, 30, 30});
    setColour(kGrid, {215, 215, 215});
    plcol0(kInk);
    plschr(0.0, 1.1);
}

PlotStream::~PlotStream() {
    if (!ended_) {
        end();
    }
}

void PlotStream::setColour(int slot, Rgb colour, double alpha) {
    plscol0a(slot, colour.r, colour.g, colour.b, alpha);
}

void PlotStream::end() {
    ended_ = true;
    plsstrm(stream_);
    plend1();
    plsstrm(previousStream_);
    drawing = nullptr;
}

void PlotStream::finish() {
    end();
    if (errorCode_ != 0) {
        throw errorInFile(file_.finalPath().string(),
                          std::string("PLplot could not draw it: ") + errorMessage_);
    }
}

Rgb speciesColour(int speciesId) {
    // Successive ids a golden angle apart on the colour wheel, so that species
    // born one after the other never look alike; lightness alternates too.
    const double hue = std::fmod(static_cast<double>(speciesId) * 137.50776, 360.0);
    const double lightness = speciesId % 2 == 0 ? 0.55 : 0.68;
    PLFLT r = 0.0;
    PLFLT g = 0.0;
    PLFLT b = 0.0;
    plhlsrgb(hue, lightness, 0.62, &r, &g, &b);
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
            static_cast<int>(std::lround(b * 255))};
}

}  // namespace lab
