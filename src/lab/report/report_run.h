#pragma once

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
// ReportError with a one-line message naming the file.
void runReport(const ReportOptions& options);

}  // namespace lab
