#include "lab/report/report_command.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "files/unfinished_files.h"
#include "lab/report/report_run.h"

namespace lab {

void addReportCommand(CLI::App& app) {
    auto options = std::make_shared<lab::ReportOptions>();
    auto format = std::make_shared<std::string>("png");

    CLI::App* report = app.add_subcommand(
        "report",
        "Draw a training run as pictures: fitness, species sizes, species fitness and the "
        "champion's network, with an index.html showing them.");
    report
        ->add_option("--dir", options->dir,
                     "Directory holding the run's genome_fitness.csv, species_sizes.csv, "
                     "species_fitness.csv and genom.txt")
        ->type_name("DIR")
        ->capture_default_str();
    report
        ->add_option("--out", options->out,
                     "Directory to write the pictures and index.html into (created if "
                     "missing; default: the run's directory)")
        ->type_name("DIR");
    report->add_option("--format", *format, "Picture format")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"png", "svg"}))
        ->capture_default_str();

    report->callback([options, format] {
        options->format = *lab::formatFromName(*format);
        files::removeUnfinishedOnSignalOrExit();
        // A failure is told once, by the program's entry.
        // The pictures of a long run take their time: each step is told as
        // it begins, and where the page went at the end.
        lab::runReport(*options, [](const std::string& step) {
            std::cout << step << "\n" << std::flush;
        });
        const std::filesystem::path out = options->out.empty() ? options->dir : options->out;
        std::cout << "wrote " << (out / "index.html").string() << "\n";
    });
}

}  // namespace lab
