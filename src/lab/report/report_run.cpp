/*
 * Turns a run's directory into a report. The input is read first, then the out directory is made
 * ready, and each picture is drawn into a file of one result set and checked before the next is
 * opened. The page joins the set last, and a throw at any step before the commit abandons the
 * whole set.
 */
#include "lab/report/report_run.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "files/result_set.h"
#include "lab/report/common/report_error.h"
#include "lab/report/input/run_files.h"
#include "lab/report/network/network_graph.h"
#include "lab/report/network/network_picture.h"
#include "lab/report/page/index_page.h"
#include "lab/report/picture_check.h"
#include "lab/report/plots/fitness_plot.h"
#include "lab/report/plots/species_plots.h"

namespace lab {
namespace {

void prepareOutDirectory(const std::filesystem::path& out) {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    // The second test catches a path that exists as something other than a directory when no error
    // code was set; the message then ends without a cause.
    if (error || !std::filesystem::is_directory(out)) {
        throw errorInFile(out.string(), "expected a directory to write the report into" +
                                            (error ? ": " + error.message() : std::string()));
    }
}

void draw(Picture picture, const RunFiles& run, files::ResultFile& file, PictureFormat format) {
    switch (picture) {
        case Picture::Fitness:
            drawFitnessPlot(run.fitness, fitnessAxisName(run.record), file, format);
            break;
        case Picture::Species:
            drawSpeciesSizesPlot(run.speciesSizes, file, format);
            break;
        case Picture::SpeciesFitness:
            drawSpeciesFitnessPlot(run.speciesFitness, file, format);
            break;
        case Picture::Network:
            drawNetworkPicture(buildNetworkGraph(run.champion), file, format);
            break;
    }
    // The library closes the file itself and drops why a write failed.
    if (const int error = file.takenStreamError()) {
        throw errorInFile(file.finalPath().string(),
                          std::string("cannot write (") + std::strerror(error) + ")");
    }
    // Looked at only after the stream's own error, which can name the cause. The file is still
    // under its temporary name here, as the commit comes after the last picture.
    const std::string problem = checkWholePicture(file.temporaryPath(), format);
    if (!problem.empty()) {
        throw errorInFile(file.finalPath().string(), problem);
    }
}

}  // namespace

void runReport(const ReportOptions& options,
               const std::function<void(const std::string& step)>& step) {
    // The callback may be empty, as it is by default, and calling an empty std::function would
    // throw.
    const auto tell = [&](const std::string& what) {
        if (step) {
            step(what);
        }
    };
    tell("reading " + options.dir);
    const RunFiles run = readRunFiles(options.dir);
    const std::filesystem::path out = options.out.empty() ? options.dir : options.out;
    // Comes after the reading, so that input that cannot be read leaves no new directory behind.
    prepareOutDirectory(out);

    // Destroyed on failure, which removes every temporary not yet in place.
    files::ResultSet result(out);
    for (Picture picture : kPictures) {
        tell("drawing " + pictureFileName(picture, options.format));
        draw(picture, run, result.open(pictureFileName(picture, options.format)), options.format);
    }
    // Runtime errors from adding the page or committing, filesystem errors among them, are
    // rethrown with the same text as the type callers expect.
    try {
        result.add("index.html", indexPage(run, options.dir, options.format));
        result.commit();
    } catch (const std::runtime_error& error) {
        throw ReportError(error.what());
    }
}

}  // namespace lab
