/*
 * Writes a run's published state as lines of text and reads it back. Writer and reader follow the
 * same fixed order of lines, so a change to one needs the same change in the other. The reader
 * takes one line at a time, checks its words and ranges, and refuses the whole text at the first
 * mismatch, so a caller never gets a half-filled run.
 */
#include "lab/common/live_run.h"

#include <optional>

#include "text/line_reader.h"
#include "text/number_text.h"

namespace lab {

namespace {

// Both directions use these words, and the first line is compared whole, so changing it makes the
// reader refuse files written before.
constexpr const char* kFirstLine = "zindle-lab live 1";
constexpr const char* kGenerationBest = "generation-best";
constexpr const char* kChampion = "champion";

}  // namespace

// The elapsed time is left out, so a run that is written and parsed again comes back with elapsed
// at 0.
std::string liveRunText(const LiveRun& run) {
    std::string text = std::string(kFirstLine) + "\ngenerations " +
                       std::to_string(run.generations) + "\nrestarts " +
                       std::to_string(run.restarts) + "\n";
    if (run.validates) {
        text += "validation " + std::to_string(run.championSurvived) + " " +
                std::to_string(run.championCourses) + (run.accepted ? " accepted\n" : " open\n");
    } else {
        // The champion's counts and acceptance are dropped here; after parsing they hold their
        // defaults.
        text += "validation none\n";
    }
    text += std::string("shown ") +
            (run.shown == ShownGenome::Champion ? kChampion : kGenerationBest) + " " +
            std::to_string(run.shownKey) + " " + std::to_string(run.shownGeneration) + "\n";
    // The reason must be a single word, since the reader accepts exactly three words on a stopped
    // line.
    text += run.stopped ? "state stopped " + run.stopReason + "\n" : std::string("state running\n");
    text += "rows " + std::to_string(run.rows.size()) + "\n";
    for (const LiveGeneration& row : run.rows) {
        // Generation 3 with best 12.5, mean 4.25 and species 1 and 2 of 30 and 20 genomes gives
        // "row 3 12.5 4.25 1:30 2:20".
        text += "row " + std::to_string(row.generation) + " " + text::shortestNumber(row.best) +
                " " + text::shortestNumber(row.mean);
        for (const auto& [id, size] : row.species) {
            text += " " + std::to_string(id) + ":" + std::to_string(size);
        }
        text += "\n";
    }
    return text + "end\n";
}

namespace {

// "<id>:<genomes>", both whole numbers not below 0.
bool parseSpecies(std::string_view word, std::pair<int, int>& species) {
    // The word is split at its first colon, so "3:12" gives id 3 and size 12. On failure `species`
    // is left untouched.
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const auto id = text::parseNumber<int>(word.substr(0, colon));
    const auto size = text::parseNumber<int>(word.substr(colon + 1));
    if (!id || !size || *id < 0 || *size < 0) {
        return false;
    }
    species = {*id, *size};
    return true;
}

// Word `index` of the reader's line as a finite number.
double finiteWord(const text::LineReader& reader, std::size_t index, const std::string& form) {
    const auto& words = reader.line().words;
    // A line too short for the index is treated like a word that is no number, so both get the
    // same message.
    const std::optional<double> value =
        index < words.size() ? text::parseFinite(words[index]) : std::nullopt;
    if (!value) {
        reader.fail(form);
    }
    // Reading the value relies on fail() throwing when there is none.
    return *value;
}

}  // namespace

LiveRun parseLiveRun(const std::string& text, const std::string& file) {
    text::LineReader reader(text, file);
    if (!reader.next() || reader.line().text != kFirstLine) {
        reader.fail(kFirstLine);
    }
    LiveRun run;
    reader.expect("generations", 2, "generations <count>");
    run.generations = reader.number<int>(1, "generations <count>");
    reader.expect("restarts", 2, "restarts <count>");
    run.restarts = reader.number<int>(1, "restarts <count>");
    constexpr const char* validationForm =
        "validation <survived> <courses> <open|accepted>, or validation none";
    // No word count is passed here, because the line has two valid lengths: two words for "none",
    // four with figures.
    const text::Line& validation = reader.expect("validation", validationForm);
    if (validation.words.size() == 2 && validation.words[1] == "none") {
        run.validates = false;
    } else if (validation.words.size() == 4 &&
               (validation.words[3] == "open" || validation.words[3] == "accepted")) {
        run.validates = true;
        run.championSurvived = reader.number<int>(1, validationForm);
        run.championCourses = reader.number<int>(2, validationForm);
        run.accepted = validation.words[3] == "accepted";
        // Together the two tests also rule out a negative course count. "5 7" and "0 0" pass, "7
        // 5" does not.
        if (run.championSurvived < 0 || run.championSurvived > run.championCourses) {
            reader.fail(validationForm);
        }
    } else {
        reader.fail(validationForm);
    }
    constexpr const char* shownForm = "shown <generation-best|champion> <genome key> <generation>";
    const text::Line& shown = reader.expect("shown", 4, shownForm);
    if (shown.words[1] != kGenerationBest && shown.words[1] != kChampion) {
        reader.fail(shownForm);
    }
    run.shown = shown.words[1] == kChampion ? ShownGenome::Champion : ShownGenome::GenerationBest;
    run.shownKey = reader.number<int>(2, shownForm);
    run.shownGeneration = reader.number<int>(3, shownForm);
    constexpr const char* stateForm = "state running, or state stopped <reason>";
    // As with validation, the length depends on the form, so the branches below check it.
    const text::Line& state = reader.expect("state", stateForm);
    if (state.words.size() == 2 && state.words[1] == "running") {
        run.stopped = false;
    } else if (state.words.size() == 3 && state.words[1] == "stopped") {
        run.stopped = true;
        run.stopReason = std::string(state.words[2]);
    } else {
        reader.fail(stateForm);
    }
    reader.expect("rows", 2, "rows <count>");
    const std::size_t rows = reader.count(1, "rows <count>");
    constexpr const char* rowForm = "row <generation> <best> <mean> [<species id>:<genomes>]...";
    for (std::size_t i = 0; i < rows; ++i) {
        const text::Line& line = reader.expect("row", rowForm);
        // Four words make a complete row without species; whatever follows must be species pairs.
        if (line.words.size() < 4) {
            reader.fail(rowForm);
        }
        LiveGeneration row;
        row.generation = reader.number<int>(1, rowForm);
        row.best = finiteWord(reader, 2, rowForm);
        row.mean = finiteWord(reader, 3, rowForm);
        // Generations must rise strictly but may leave gaps: after 4, a 6 is accepted and another
        // 4 is refused. The first row may carry any number.
        if (!run.rows.empty() && row.generation <= run.rows.back().generation) {
            reader.fail("a generation after " + std::to_string(run.rows.back().generation));
        }
        for (std::size_t w = 4; w < line.words.size(); ++w) {
            std::pair<int, int> species;
            // The pair is parsed first, so the order test sees a filled-in id. "1:30 3:20" passes;
            // "3:20 1:30" and a repeated id are refused.
            if (!parseSpecies(line.words[w], species) ||
                (!row.species.empty() && species.first <= row.species.back().first)) {
                reader.fail(rowForm + std::string(" with ascending species ids"));
            }
            row.species.push_back(species);
        }
        run.rows.push_back(std::move(row));
    }
    // A row count that is too small fails here, because another "row" line stands where "end" is
    // due; one too large fails in the loop, which meets "end" instead of "row".
    reader.expect("end", 1, "end");
    if (reader.next()) {
        reader.fail("the end of the file after 'end'");
    }
    return run;
}

}  // namespace lab
