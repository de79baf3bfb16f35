/*
 * Builds the run report's HTML page as one string: a fixed head with its styles, four captioned
 * pictures, a table of figures and a table of the champion's connections. indexPage sets the
 * order, and the helpers return finished fragments that it appends. Text goes into the helpers
 * plain and passes through escapeHtml where it enters the markup, so a caller must not escape it
 * beforehand. Nothing is read or written here: the pictures are only named, and the run's data
 * must already be loaded, with at least one generation in it.
 */
#include "lab/report/page/index_page.h"

#include <algorithm>
#include <cstdio>

#include "lab/report/network/network_graph.h"

namespace lab {
namespace {

// Four significant digits, for reading rather than for exact values: 0.123456 gives 0.1235 and
// 1234567 gives 1.235e+06. Even a long result such as -1.235e-308 stays far below the buffer's 32
// bytes.
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

// Both cells are escaped here, so markup passed as a value shows up as text.
std::string row(const std::string& name, const std::string& value) {
    return "<tr><th>" + escapeHtml(name) + "</th><td>" + escapeHtml(value) + "</td></tr>\n";
}

// The key's range decides the kind: below 0 an input, from 0 up to but not including numOutputs an
// output, anything higher hidden. Key 0 is tested on its own because it has a fixed name. With
// numOutputs 3, keys 1 and 2 become "output 1" and "output 2", and key 3 becomes "hidden 3".
std::string nodeName(const neat::Genome& genome, int key) {
    if (key < 0) {
        return inputName(key);
    }
    if (key == 0) {
        return "jump";
    }
    return (key < genome.numOutputs ? "output " : "hidden ") + std::to_string(key);
}

// Needs at least one generation: the maximum is dereferenced below, and front() and back() are
// undefined on an empty vector. The generations and best columns must also run in parallel, as an
// index into one is used on the other.
std::string figures(const RunFiles& run, const std::string& runName) {
    const FitnessHistory& fitness = run.fitness;
    // max_element yields the first of equal maxima, so a tie names the earliest generation. With
    // best {1, 3, 3} and generations {5, 6, 7}, bestAt is 1 and the page says generation 6.
    const auto best = std::max_element(fitness.best.begin(), fitness.best.end());
    const std::size_t bestAt = static_cast<std::size_t>(best - fitness.best.begin());
    int alive = 0;
    // Only the last row of sizes counts here; a species with no value in it is taken as size 0 and
    // so as not alive.
    for (const auto& size : run.speciesSizes.values.back()) {
        alive += size.value_or(0.0) > 0.0 ? 1 : 0;
    }
    const neat::Genome& champion = run.champion;
    const int enabled = champion.enabledConnectionCount();

    std::string html = "<table class=\"figures\">\n";
    html += row("Run", runName);
    for (const auto& [name, statement] : runStatements(run.record)) {
        html += row(name, statement);
    }
    html += row("Generations", std::to_string(fitness.generations.size()) + " (" +
                                   std::to_string(fitness.generations.front()) + " to " +
                                   std::to_string(fitness.generations.back()) + ")");
    html += row("Best fitness",
                number(*best) + " in generation " + std::to_string(fitness.generations[bestAt]));
    html += row("Mean fitness of the last generation", number(fitness.mean.back()));
    html += row("Species", std::to_string(run.speciesSizes.speciesIds.size()) + " in all, " +
                               std::to_string(alive) + " in the last generation");
    // A champion may carry no fitness, so the value is tested before it is dereferenced.
    html += row("Champion", "genome " + std::to_string(champion.key) + ", fitness " +
                                (champion.fitness ? number(*champion.fitness) : "not evaluated"));
    html += row("Champion's nodes", std::to_string(champion.nodeCount()) + " (" +
                                        std::to_string(champion.numOutputs) + " output, " +
                                        std::to_string(champion.hiddenNodeCount()) +
                                        " hidden) besides the inputs");
    html += row("Champion's connections", std::to_string(enabled) + " enabled, " +
                                              std::to_string(champion.connectionCount() - enabled) +
                                              " disabled");
    html += "</table>\n";
    return html;
}

// Disabled connections are listed too, marked in the last column, so the table can hold rows for
// which the network picture has no line.
std::string connectionTable(const neat::Genome& champion) {
    std::string html =
        "<table class=\"connections\">\n<tr><th>from</th><th>to</th><th>weight</th>"
        "<th>state</th></tr>\n";
    for (const auto& [key, connection] : champion.connections) {
        html += "<tr><td>" + escapeHtml(nodeName(champion, key.input)) + "</td><td>" +
                escapeHtml(nodeName(champion, key.output)) + "</td><td>" +
                escapeHtml(number(connection.weight)) + "</td><td>" +
                (connection.enabled ? "enabled" : "disabled") + "</td></tr>\n";
    }
    return html + "</table>\n";
}

std::string figure(Picture picture, PictureFormat format, const std::string& caption) {
    const std::string file = escapeHtml(pictureFileName(picture, format));
    // The zoom hangs on the URL fragment: the link to #network-at-100 makes the div the target and
    // lifts the image's width limit, and the link to #network moves the target to the figure,
    // which restores it. Both ids must stay in step with the style sheet in indexPage.
    if (picture == Picture::Network) {
        // Fitted to the page's width, so that the first view holds the whole
        // network and its legend; the picture, or the caption's link, shows
        // it at 100 % (scrolled sideways where the page is narrower), with
        // no script: the CSS rule of #network-at-100:target.
        return "<figure id=\"network\"><div class=\"zoom\" id=\"network-at-100\"><a "
               "href=\"#network-at-100\" title=\"Show at 100 %\"><img src=\"" +
               file + "\" alt=\"" + escapeHtml(caption) + "\"></a></div><figcaption>" +
               escapeHtml(caption) +
               " <a href=\"#network-at-100\">Show it at 100 %</a>, <a href=\"#network\">fit it to "
               "the page</a> or <a href=\"" +
               file + "\">open the picture alone</a>.</figcaption></figure>\n";
    }
    // Linked to itself: on a narrow screen the picture is shrunk to fit, and
    // a tap opens it at full size.
    return "<figure><a href=\"" + file + "\"><img src=\"" + file + "\" alt=\"" +
           escapeHtml(caption) + "\" width=\"960\" height=\"600\"></a><figcaption>" +
           escapeHtml(caption) + "</figcaption></figure>\n";
}

}  // namespace

// Works in a single pass over the input, so the ampersand of a replacement is never escaped again:
// a less-than sign ends as one entity. Bytes of multi-byte UTF-8 characters match no case and are
// copied unchanged.
std::string escapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// runName is escaped here for the title, while figures gets it plain because row escapes it.
std::string indexPage(const RunFiles& run, const std::string& runName, PictureFormat format) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // Without it a phone lays the page out 980 px wide and shrinks it,
        // text and all, to its screen.
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Zindle run report: " +
        escapeHtml(runName) +
        "</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; max-width: 1200px; }\n"
        "th { text-align: left; padding-right: 1em; }\n"
        "td { padding-right: 1em; }\n"
        "figure { margin: 2em 0; }\n"
        "img { max-width: 100%; height: auto; border: 1px solid #ddd; box-sizing: border-box; }\n"
        "table { border-collapse: collapse; }\n"
        ".zoom { overflow: auto; max-width: 100%; }\n"
        "#network-at-100:target img { max-width: none; }\n"
        "td, th { overflow-wrap: anywhere; }\n"
        "@media (max-width: 600px) { body { margin: 1em; } th, td { padding-right: 0.5em; } }\n"
        "</style>\n</head>\n<body>\n<h1>Zindle run report</h1>\n";
    // Placed ahead of the figures so that the page opens on the network.
    html += figure(Picture::Network, format,
                   "The champion (first genome of genom.txt): inputs on the left, the jump output "
                   "on the right, hidden nodes in layers between, in the layout the play panel "
                   "draws too; orange for a positive and blue for a negative weight, as in the "
                   "play panel, wider for a "
                   "larger one; grey for what reaches no output; disabled connections are left "
                   "out.");
    html += figures(run, runName);
    html += figure(Picture::Fitness, format,
                   "Best and mean fitness per generation; the band is the mean plus and minus "
                   "one standard deviation.");
    html += figure(Picture::Species, format,
                   "Species sizes per generation, stacked; one colour per species id.");
    html += figure(
        Picture::SpeciesFitness, format,
        "Mean fitness of each species per generation, in the species' colour; when there are "
        "many species, the fittest few stand out with their ids.");
    html += "<h2>The champion's connections</h2>\n" + connectionTable(run.champion);
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace lab
