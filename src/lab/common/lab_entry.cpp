#include "lab/common/lab_entry.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "files/standard_output.h"
#include "lab/common/lab_error.h"
#include "text/shown_text.h"

namespace lab {

namespace {

// A refusal is one line, readable on any terminal (text::oneLine), without
// the spaces that CLI11's line breaks leave at its end.
std::string refusalLine(const std::string& message) {
    std::string line = text::oneLine(message);
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

// An empty value is almost always an unset variable in a script: taken as
// "not given", it would quietly change the run (a random seed, a default).
void refuseEmptyValues(CLI::App& app) {
    const CLI::Validator nonEmpty(
        [](std::string& value) {
            return value.empty() ? std::string("expected a value, got an empty one")
                                 : std::string();
        },
        "", "non-empty");
    for (CLI::App* command : app.get_subcommands({})) {
        for (CLI::Option* option : command->get_options({})) {
            if (option->get_type_size() != 0) {
                option->check(nonEmpty);
            }
        }
    }
}

// CLI11 says only "A subcommand is required" for a word it does not know.
void checkSubcommandName(CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return;
    }
    const std::string word = argv[1];
    std::string known;
    for (CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == word) {
            return;
        }
        known += (known.empty() ? "" : ", ") + command->get_name();
    }
    throw CLI::ExtrasError("expected a subcommand (" + known + ") or --help, got '" + word + "'",
                           CLI::ExitCodes::ExtrasError);
}

// CLI11 words a repeated option "At Most 1 required but received 2"; an
// option given twice is most often a script that adds its own value to the
// user's, and which one was meant is not for the program to guess.
void refuseRepeatedOptions(CLI::App& app, int argc, char** argv) {
    std::map<std::string, int> given;
    std::string subcommand;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {
            break;
        }
        if (word.rfind("--", 0) == 0) {
            ++given[word.substr(0, word.find('='))];
        } else if (subcommand.empty() && word.rfind('-', 0) != 0) {
            subcommand = word;
        }
    }
    for (CLI::App* command : app.get_subcommands({})) {
        // Only the subcommand given: another may name an option alike.
        if (command->get_name() != subcommand) {
            continue;
        }
        for (CLI::Option* option : command->get_options({})) {
            // An option made to be given again (sweep's --config, --set)
            // takes every value.
            if (option->get_expected_max() > 1) {
                continue;
            }
            for (const std::string& name : option->get_lnames()) {
                const auto found = given.find("--" + name);
                if (found != given.end() && found->second > 1 && option->get_type_size() != 0) {
                    throw CLI::ArgumentMismatch("--" + name + ": expected once, given " +
                                                    std::to_string(found->second) + " times",
                                                CLI::ExitCodes::ArgumentMismatch);
                }
            }
        }
    }
}

int failure(const std::string& message, int status) {
    std::cerr << "zindle-lab: " << refusalLine(message) << std::endl;
    return status;
}

std::string commandName(CLI::App& app) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    return chosen.empty() ? std::string("zindle-lab") : chosen.front()->get_name();
}

// What the program printed must have reached standard output.
int checkedEnd(const std::string& what) {
    try {
        files::checkStandardOutput(what);
    } catch (const std::exception& error) {
        return failure(error.what(), kExitFailure);
    }
    return 0;
}

}  // namespace

int runLabCommandLine(CLI::App& app, int argc, char** argv) {
    app.set_version_flag("--version", std::string("zindle-lab ") + ZINDLE_VERSION,
                         "Print the version and exit");
    refuseEmptyValues(app);
    try {
        checkSubcommandName(app, argc, argv);
        refuseRepeatedOptions(app, argc, argv);
        app.parse(argc, argv);
        return checkedEnd("the results");
    } catch (const CLI::CallForHelp& help) {
        app.exit(help);
        return checkedEnd("the help");
    } catch (const CLI::CallForAllHelp& help) {
        app.exit(help);
        return checkedEnd("the help");
    } catch (const CLI::CallForVersion& version) {
        app.exit(version);
        return checkedEnd("the version");
    } catch (const CLI::ParseError& error) {
        // CLI11 names the option in its own words; the subject is the
        // command line as a whole.
        return failure(std::string("command line: ") + error.what(), kExitUsage);
    } catch (const UsageError& error) {
        return failure(error.what(), kExitUsage);
    } catch (const std::bad_alloc&) {
        // Where the program knows what asks for much (a course's pipes) it
        // names it; anything else is at least told as what it is.
        return failure(commandName(app) +
                           ": expected enough memory for the work asked, "
                           "and the system gave no more",
                       kExitFailure);
    } catch (const std::exception& error) {
        return failure(error.what(), kExitFailure);
    }
}

}  // namespace lab
