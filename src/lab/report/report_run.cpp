#include "lab/report/report_run.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "lab/report/fitness_plot.h"
#include "lab/report/index_page.h"
#include "lab/report/network_graph.h"
#include "lab/report/network_picture.h"
#include "lab/report/pending_file.h"
#include "lab/report/picture_check.h"
#include "lab/report/report_error.h"
#include "lab/report/run_files.h"
#include "lab/report/species_plots.h"

namespace lab {
namespace {

void prepareOutDirectory(const std::filesystem::path& out) {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error || !std::filesystem::is_directory(out)) {
        throw errorInFile(out.string(), "expected a directory to write the report into" +
                                            (error ? ": " + error.message() : std::string()));
    }
}

void draw(Picture picture, const RunFiles& run, PendingFile& file, PictureFormat format) {
    switch (picture) {
        case Picture::Fitness:
            drawFitnessPlot(run.fitness, file, format);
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
    const std::string problem = checkWholePicture(file.temporaryPath(), format);
    if (!problem.empty()) {
        throw errorInFile(file.finalPath().string(), problem);
    }
}

}  // namespace

void runReport(const ReportOptions& options) {
    const RunFiles run = readRunFiles(options.dir);
    const std::filesystem::path out = options.out.empty() ? options.dir : options.out;
    prepareOutDirectory(out);

    // Destroyed on failure, which removes every temporary not yet in place.
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (Picture picture : kPictures) {
        pending.push_back(
            std::make_unique<PendingFile>(out / pictureFileName(picture, options.format)));
        draw(picture, run, *pending.back(), options.format);
    }
    pending.push_back(std::make_unique<PendingFile>(out / "index.html"));
    PendingFile& index = *pending.back();
    const std::string page = indexPage(run, options.dir, options.format);
    if (std::fwrite(page.data(), 1, page.size(), index.stream()) != page.size()) {
        index.closeStream();
        throw errorInFile(index.finalPath().string(), "could not be written");
    }
    for (const auto& file : pending) {
        file->commit();
    }
}

}  // namespace lab
