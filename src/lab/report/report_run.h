#pragma once

#include <functional>
#include <string>

#include "lab/report/common/picture_format.h"

namespace lab {

struct ReportOptions {
    std::string dir = ".";  // where the run wrote its tables and genom.txt
    std::string out;        // where the report goes; empty: the run's directory
    PictureFormat format = PictureFormat::Png;
};

// Reads the run, then writes fitness, species, species-fitness and network
// pictures and index.html into the out directory (created if missing). All
// input is read and checked before anything is written; every output is
// written under a temporary name and renamed into place only once all of them
// are complete, so a failure leaves no new or half-written file. Throws
// ReportError with a one-line message naming the file. `step` hears what is
// being done as it begins (reading the run, drawing each picture), for a
// report that takes long to show that it is at work.
void runReport(const ReportOptions& options,
               const std::function<void(const std::string& step)>& step = {});

}  // namespace lab
