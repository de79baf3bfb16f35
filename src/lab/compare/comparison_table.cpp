/*
 * Renders a Comparison as a text table, CSV, ROBUST lines or an HTML page. All four go through
 * rowsOf, which boils each variant down to a Row of already formatted texts, so that the forms
 * show the same figures. An empty text in a Row means that nothing was measured, and each form
 * decides how to show that. The first variant is the baseline of the rank test, so the order of
 * comparison.variants decides what U and p mean.
 */
#include "lab/compare/comparison_table.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "game/run_rules.h"
#include "lab/compare/rank_test.h"
#include "lab/compare/sample_summary.h"
#include "lab/report/page/index_page.h"
#include "lab/train/train_settings.h"

namespace lab {

namespace {

// The pattern must take exactly one double; text beyond 63 characters is cut off by snprintf.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Runs for which `of` returns nothing are skipped, so the result can be shorter than variant.runs:
// processor times of 10, none and 30 give {10, 30}, and the median rests on those two.
std::vector<double> valuesOf(const Variant& variant,
                             const std::function<std::optional<double>(const RunFigures&)>& of) {
    std::vector<double> values;
    for (const RunFigures& run : variant.runs) {
        if (const std::optional<double> value = of(run)) {
            values.push_back(*value);
        }
    }
    return values;
}

std::vector<double> sharesPercent(const Variant& variant) {
    return valuesOf(variant, [](const RunFigures& r) { return 100.0 * r.survivalShare; });
}

// A variant's figures, as text; empty where none was measured.
struct Row {
    std::string name;
    std::string label;
    int runs = 0;
    int unfinished = 0;
    std::string median, lowerQuartile, upperQuartile, lowest;
    std::string from;  // test, score or mixed
    std::string generations, processor, wall, hidden, connections;
    std::string u, p;
    // Means something only where p is set; a row without a test keeps true, so readers look at p
    // first.
    bool exact = true;
};

std::string medianText(const Variant& variant,
                       const std::function<std::optional<double>(const RunFigures&)>& of,
                       const char* pattern) {
    const std::vector<double> values = valuesOf(variant, of);
    // Empty text stands for nothing measured, which keeps it apart from a measured 0.
    return values.empty() ? std::string() : format(pattern, quantile(values, 0.5));
}

std::vector<Row> rowsOf(const Comparison& comparison) {
    std::vector<Row> rows;
    // The first variant is what the others are tested against. The unrounded shares are kept,
    // since the rounded texts in Row would tie runs that differ.
    const std::vector<double> baseline =
        comparison.variants.empty() ? std::vector<double>() : sharesPercent(comparison.variants[0]);
    for (std::size_t i = 0; i < comparison.variants.size(); ++i) {
        const Variant& variant = comparison.variants[i];
        Row row;
        row.name = variant.name;
        row.label = variant.label;
        row.runs = static_cast<int>(variant.runs.size());
        row.unfinished = static_cast<int>(variant.unfinished.size());
        const std::vector<double> shares = sharesPercent(variant);
        if (!shares.empty()) {
            const SampleSummary s = summariseSample(shares);
            row.median = format("%.1f", s.median);
            row.lowerQuartile = format("%.1f", s.lowerQuartile);
            row.upperQuartile = format("%.1f", s.upperQuartile);
            row.lowest = format("%.1f", s.lowest);
        }
        int fromTest = 0;
        for (const RunFigures& run : variant.runs) {
            fromTest += run.shareFromTest ? 1 : 0;
        }
        // The empty case comes first, because with no runs fromTest == row.runs also holds (0 ==
        // 0). With five runs, 5 from tests gives test, 0 gives score and 3 gives mixed.
        row.from = variant.runs.empty()   ? ""
                   : fromTest == row.runs ? "test"
                   : fromTest == 0        ? "score"
                                          : "mixed";
        row.generations = medianText(
            variant, [](const RunFigures& r) { return std::optional<double>(r.generations); },
            "%.0f");
        row.processor = medianText(
            variant, [](const RunFigures& r) { return r.processorSeconds; }, "%.1f");
        row.wall = medianText(
            variant, [](const RunFigures& r) { return r.wallSeconds; }, "%.1f");
        row.hidden = medianText(
            variant, [](const RunFigures& r) { return std::optional<double>(r.hiddenNodes); },
            "%.1f");
        row.connections = medianText(
            variant, [](const RunFigures& r) { return std::optional<double>(r.connections); },
            "%.1f");
        // The first variant is not tested against itself, and a side without finished runs leaves
        // u and p empty.
        if (i > 0 && !shares.empty() && !baseline.empty()) {
            const RankTestResult test = mannWhitney(shares, baseline);
            row.u = format("%.1f", test.u);
            // Three significant digits rather than fixed decimals, so a small p stays visible:
            // 0.0000123 prints as 1.23e-05, not 0.000.
            row.p = format("%.3g", test.p);
            row.exact = test.exact;
        }
        rows.push_back(row);
    }
    return rows;
}

// For the table and the page; the CSV leaves such cells empty.
std::string dash(const std::string& text) {
    return text.empty() ? "-" : text;
}

}  // namespace

std::string shareSource(const Comparison& comparison) {
    const ScoreRule& rule = comparison.rule;
    // Spells out the score command with its courses and seed, so that a reader can repeat the
    // scoring; both branches below use the text.
    const std::string score = std::to_string(rule.courses) +
                              " fresh courses (zindle-lab score "
                              "--courses " +
                              std::to_string(rule.courses) + " --seed " +
                              std::to_string(rule.seed) + ", to " +
                              std::to_string(game::COURSE_FRAME_CAP) + " frames)";
    return rule.always ? "survival share of each champion on " + score
                       : "survival share of each champion on its run's test courses where run.txt "
                         "has them, otherwise on " +
                             score;
}

std::string comparisonTable(const Comparison& comparison) {
    const std::vector<Row> rows = rowsOf(comparison);
    // Seven is the length of the heading "variant"; a longer name widens the column for every row.
    std::size_t width = 7;
    for (const Row& row : rows) {
        width = std::max(width, row.name.size());
    }
    std::string text = "compare " + comparison.source + "\n" + shareSource(comparison) + ", in %\n";
    char line[512];
    // These widths and those of the row format below must stay alike, or headings and figures
    // drift apart.
    std::snprintf(line, sizeof line, "%-*s %5s %7s %6s %6s %6s %5s %11s %11s %7s %11s %7s %8s\n",
                  static_cast<int>(width), "variant", "runs", "median", "q1", "q3", "lowest",
                  "from", "generations", "processor-s", "hidden", "connections", "U", "p");
    text += line;
    for (const Row& row : rows) {
        std::snprintf(line, sizeof line,
                      "%-*s %5d %7s %6s %6s %6s %5s %11s %11s %7s %11s %7s %8s\n",
                      static_cast<int>(width), row.name.c_str(), row.runs, dash(row.median).c_str(),
                      dash(row.lowerQuartile).c_str(), dash(row.upperQuartile).c_str(),
                      dash(row.lowest).c_str(), dash(row.from).c_str(),
                      dash(row.generations).c_str(), dash(row.processor).c_str(),
                      dash(row.hidden).c_str(), dash(row.connections).c_str(), dash(row.u).c_str(),
                      (row.p.empty() ? std::string("-") : (row.exact ? "" : "~") + row.p).c_str());
        text += line;
    }
    text += "U, p: Mann-Whitney U test of the variant's shares against " +
            (rows.empty() ? std::string("the first") : rows[0].name) +
            "'s, two-sided; p exact over every division of the pooled runs up to " +
            std::to_string(kExactRankTestRuns) +
            " runs (~: normal approximation with tie correction beyond). Quartiles "
            "interpolated. Several variants against one: a p below 0.05 is less telling the "
            "more variants there are.\n";
    for (const Row& row : rows) {
        text += row.name + ": " + row.label;
        if (row.unfinished > 0) {
            text += " (" + std::to_string(row.unfinished) + " runs not finished, not counted)";
        }
        text += "\n";
    }
    return text;
}

std::string comparisonCsv(const Comparison& comparison) {
    std::string text =
        "variant,label,runs,unfinished,share_median,share_q1,share_q3,share_lowest,share_from,"
        "generations_median,processor_seconds_median,wall_seconds_median,hidden_nodes_median,"
        "connections_median,u_vs_first,p_vs_first,p_exact\n";
    for (const Row& row : rowsOf(comparison)) {
        std::string label = row.label;
        // Fields are written without quotes, so a comma in the label would shift the columns after
        // it: "a,b" becomes "a;b".
        for (char& c : label) {
            c = c == ',' ? ';' : c;
        }
        // The fields follow the order of the 17 headings above; p_exact stays empty where no test
        // was made.
        text += row.name + "," + label + "," + std::to_string(row.runs) + "," +
                std::to_string(row.unfinished) + "," + row.median + "," + row.lowerQuartile + "," +
                row.upperQuartile + "," + row.lowest + "," + row.from + "," + row.generations +
                "," + row.processor + "," + row.wall + "," + row.hidden + "," + row.connections +
                "," + row.u + "," + row.p + "," +
                (row.p.empty() ? ""
                 : row.exact   ? "1"
                               : "0") +
                "\n";
    }
    return text;
}

// What a run stated of its champion (its test share) minus what the champion
// scored here, in points; only for a run scored (--rescore) that also
// states a test share.
std::optional<double> statedMinusScored(const RunFigures& run) {
    const auto courses = run.runFile.find("test-courses");
    const auto survived = run.runFile.find("test-survived");
    // A share taken from the test itself has nothing to be compared with.
    if (run.shareFromTest || courses == run.runFile.end() || survived == run.runFile.end()) {
        return std::nullopt;
    }
    // atof gives 0 for text that is no number, so the check below also keeps such a value from
    // being divided by.
    const double testCourses = std::atof(courses->second.c_str());
    if (testCourses <= 0.0) {
        return std::nullopt;
    }
    // Positive when the run stated more than was found here: 190 of 200 stated and 0.93 scored
    // give 95 - 93 = 2 points.
    return 100.0 * (std::atof(survived->second.c_str()) / testCourses - run.survivalShare);
}

std::string robustLines(const Comparison& comparison) {
    std::string text;
    const std::vector<Row> rows = rowsOf(comparison);
    // rowsOf makes one row per variant in the same order, so i serves both lists.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const std::string gap = medianText(comparison.variants[i], statedMinusScored, "%.1f");
        text += "# " + row.name + " (" + row.label + ")\n";
        // Without runs the texts are empty, and std::stod below would throw on them.
        if (row.runs == 0) {
            text += "ROBUST: no finished run\n";
            continue;
        }
        char line[512];
        // The medians of time and size are read back from the row's texts and rounded to whole
        // numbers: "41.7" becomes "42". The temporary strings behind c_str() live until the
        // snprintf call is done.
        std::snprintf(
            line, sizeof line,
            "ROBUST: median %s %% of fresh courses survived, lowest %s %%, "
            "stated-minus-scored median %s points, median wall %s s, median processor "
            "%s s, median network %s hidden nodes and %s connections (%d seeds)\n",
            row.median.c_str(), row.lowest.c_str(), gap.empty() ? "-" : gap.c_str(),
            row.wall.empty() ? "-" : format("%.0f", std::stod(row.wall)).c_str(),
            row.processor.empty() ? "-" : format("%.0f", std::stod(row.processor)).c_str(),
            format("%.0f", std::stod(row.hidden)).c_str(),
            format("%.0f", std::stod(row.connections)).c_str(), row.runs);
        text += line;
    }
    return text;
}

// Builds the whole page in one string. Names, labels and the source go through escapeHtml, since a
// & or < in them would break the markup. The picture is linked by the name given, so the page has
// to lie where that name leads to it.
std::string comparisonPage(const Comparison& comparison, const std::string& pictureFile) {
    using lab::escapeHtml;
    const std::vector<Row> rows = rowsOf(comparison);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
        escapeHtml("compare " + comparison.source) +
        "</title>\n<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
        "th,td{border:1px solid #ccc;padding:0.25em 0.6em;text-align:right}"
        "td.name,th.name{text-align:left}img{max-width:100%}</style>\n</head>\n<body>\n<h1>" +
        escapeHtml("compare " + comparison.source) + "</h1>\n<p>" +
        escapeHtml(shareSource(comparison)) + ".</p>\n<img src=\"" + escapeHtml(pictureFile) +
        "\" alt=\"Box plot of the survival share per variant\">\n<table>\n<tr><th "
        "class=\"name\">variant</th><th>runs</th><th>median %</th><th>q1 %</th><th>q3 "
        "%</th><th>lowest %</th><th>generations</th><th>processor s</th><th>hidden "
        "nodes</th><th>connections</th><th>U</th><th>p</th><th class=\"name\">"
        "configuration and options</th></tr>\n";
    for (const Row& row : rows) {
        html += "<tr><td class=\"name\">" + escapeHtml(row.name) + "</td><td>" +
                std::to_string(row.runs) + "</td>";
        // Nine cells in the order of the headings between runs and p; p follows on its own because
        // of its ~ mark.
        for (const std::string* cell :
             {&row.median, &row.lowerQuartile, &row.upperQuartile, &row.lowest, &row.generations,
              &row.processor, &row.hidden, &row.connections, &row.u}) {
            html += "<td>" + escapeHtml(dash(*cell)) + "</td>";
        }
        html += "<td>" + escapeHtml(row.p.empty() ? "-" : (row.exact ? "" : "~") + row.p) +
                "</td><td class=\"name\">" + escapeHtml(row.label) + "</td></tr>\n";
    }
    html +=
        "</table>\n<p>The box spans the lower to the upper quartile, the thick line is the "
        "median, the whiskers reach the lowest and highest run, and every run is a dot. "
        "Generations, processor time and network size are medians over the variant's runs; "
        "processor time is train's own (user and system, all threads), measured by the sweep. "
        "U and p: the Mann-Whitney U test of each variant's shares against the first "
        "variant's, two-sided (~: normal approximation).</p>\n</body>\n</html>\n";
    return html;
}

}  // namespace lab
