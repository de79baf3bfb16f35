#pragma once

#include <string>

#include "files/result_set.h"
#include "lab/report/common/picture_format.h"

namespace lab {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The colour-map slots every plot of a report uses.
enum PlotColour : int {
    kBackground = 0,
    kInk = 1,   // axes, text
    kGrid = 2,  // grid lines
    kBestColour = 3,
    kMeanColour = 4,
    kSpreadColour = 5,  // translucent band
    kFirstFreeColour = 6,
};

// One PLplot stream of its own, drawing one picture into a result file at the
// report's picture size. PLplot keeps its state per stream, so every picture
// gets a fresh one and ends it, and nothing one plot sets leaks into the next.
// PLplot would end the whole process if it could not open its output, so it
// never opens one: it is handed the result file's open stream (and closes it
// when the stream ends).
class PlotStream {
  public:
    // `colours` slots in the colour map: the fixed ones above plus the plot's own.
    PlotStream(files::ResultFile& file, PictureFormat format, int colours);
    // Ends the stream if finish() was not reached.
    ~PlotStream();
    PlotStream(const PlotStream&) = delete;
    PlotStream& operator=(const PlotStream&) = delete;

    void setColour(int slot, Rgb colour, double alpha = 1.0);

    // Ends the stream, which writes and closes the file, and throws ReportError
    // naming the file when PLplot reported an error.
    void finish();

  private:
    void end();

    files::ResultFile& file_;
    int stream_ = -1;
    int previousStream_ = 0;
    int errorCode_ = 0;
    char errorMessage_[1024] = {};
    bool ended_ = false;
};

// A distinct colour for every species id, the same in every plot.
Rgb speciesColour(int speciesId);

}  // namespace lab
