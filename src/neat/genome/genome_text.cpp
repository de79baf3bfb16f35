/*
 * Converts genomes to a line-based text and back. Every reading function ends up in readBody,
 * which starts on a "genome" line already fetched by its caller and stops on the matching "end"
 * line. Each line is checked for form as it is read, while rules that span lines, such as output
 * numbering and connection ends, wait until the whole genome is in, because node and connection
 * lines may come in any order. Errors are thrown by the reader's fail and failAt, and the code
 * after such a call relies on not being reached.
 */
#include "neat/genome/genome_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "neat/genome/debug_validate.h"
#include "text/number_text.h"

namespace neat {

namespace {

constexpr const char* kNodeForm =
    "'node <key> output|hidden bias <number> response <number> activation <name> "
    "aggregation <name>'";
constexpr const char* kConnectionForm = "'connection <from> <to> weight <number> enabled|disabled'";

}  // namespace

std::string toText(const Genome& genome) {
    std::string text = "genome " + std::to_string(genome.key) + "\n";
    text += "fitness " + (genome.fitness ? text::shortestNumber(*genome.fitness) : "none") + "\n";
    for (const auto& [key, node] : genome.nodes) {
        // The output count is not written anywhere. The word "output" carries it, and readBody
        // recovers it by counting those lines.
        text += "node " + std::to_string(key) + (key < genome.numOutputs ? " output" : " hidden") +
                " bias " + text::shortestNumber(node.bias) + " response " +
                text::shortestNumber(node.response) + " activation " +
                activationName(node.activation) + " aggregation " +
                aggregationName(node.aggregation) + "\n";
    }
    for (const auto& [key, connection] : genome.connections) {
        text += "connection " + std::to_string(key.input) + " " + std::to_string(key.output) +
                " weight " + text::shortestNumber(connection.weight) +
                (connection.enabled ? " enabled" : " disabled") + "\n";
    }
    text += "end\n";
    return text;
}

namespace {

using text::Line;
using text::LineReader;

// Sets value to 0 on failure and reports success as a bool, so that calls can be chained with &&
// in the line parsers.
bool parseInt(std::string_view token, int& value) {
    const std::optional<int> parsed = text::parseNumber<int>(token);
    value = parsed.value_or(0);
    return parsed.has_value();
}

bool parseFinite(std::string_view token, double& value) {
    const std::optional<double> parsed = text::parseFinite(token);
    value = parsed.value_or(0.0);
    return parsed.has_value();
}

NodeGene parseNode(const LineReader& reader, bool& isOutput) {
    const auto& t = reader.line().words;
    NodeGene node;
    std::optional<Activation> activation;
    std::optional<Aggregation> aggregation;
    // The size test comes first because it keeps t[1] to t[10] in range; && stops at the first
    // mismatch. "node 0 output bias -0.25 response 1 activation sigmoid aggregation sum" has the
    // 11 words required. The assignments inside the chain yield empty optionals for unknown
    // function names, which fails the chain too. Negative keys are refused because they denote
    // inputs.
    bool ok = t.size() == 11 && parseInt(t[1], node.key) && node.key >= 0 &&
              (t[2] == "output" || t[2] == "hidden") && t[3] == "bias" &&
              parseFinite(t[4], node.bias) && t[5] == "response" &&
              parseFinite(t[6], node.response) && t[7] == "activation" &&
              (activation = activationFromName(std::string(t[8]))) && t[9] == "aggregation" &&
              (aggregation = aggregationFromName(std::string(t[10])));
    if (!ok) {
        reader.fail(kNodeForm);
    }
    // Both optionals hold a value here, since an empty one has already led to fail.
    node.activation = *activation;
    node.aggregation = *aggregation;
    isOutput = t[2] == "output";
    return node;
}

ConnectionGene parseConnection(const LineReader& reader) {
    const auto& t = reader.line().words;
    ConnectionGene connection;
    // Key signs are not checked here. A negative target is caught in readBody, as no node can be
    // defined with such a key.
    bool ok = t.size() == 6 && parseInt(t[1], connection.key.input) &&
              parseInt(t[2], connection.key.output) && t[3] == "weight" &&
              parseFinite(t[4], connection.weight) && (t[5] == "enabled" || t[5] == "disabled");
    if (!ok) {
        reader.fail(kConnectionForm);
    }
    connection.enabled = t[5] == "enabled";
    return connection;
}

// The loosest configuration the text form allows: as many inputs as the
// genome uses, any finite attribute, every function, cycles. A parsed genome
// must pass validate() against it; ranges and options are checked against the
// real configuration by whoever uses the genome.
GenomeConfig textFormLimits(const Genome& genome) {
    GenomeConfig config;
    config.numOutputs = genome.numOutputs;
    for (const auto& entry : genome.connections) {
        // Input keys are negative, so sources -1 and -3 require at least 3 inputs. Sources that
        // are nodes give zero or negative values, which cannot raise the maximum.
        config.numInputs = std::max(config.numInputs, -entry.first.input);
    }
    for (FloatAttributeConfig* attribute : {&config.weight, &config.bias, &config.response}) {
        // lowest() is the most negative double; min() would be the smallest positive normal one
        // and shut out zero and all negative values.
        attribute->minValue = std::numeric_limits<double>::lowest();
        attribute->maxValue = std::numeric_limits<double>::max();
    }
    config.activation.options.clear();
    for (Activation activation : allActivations()) {
        config.activation.options.push_back(activationName(activation));
    }
    config.aggregation.options.clear();
    for (Aggregation aggregation : allAggregations()) {
        config.aggregation.options.push_back(aggregationName(aggregation));
    }
    config.feedForward = false;
    return config;
}

// A genome read, with the lines that an engine taking it up refers to.
struct GenomeLines {
    Genome genome;
    // Where readGenome reports a genome that breaks its configuration.
    int headerLine = 0;
    // Where readGenome reports a fitness that is not finite.
    int fitnessLine = 0;
};

// Reads one genome whose "genome" line is the reader's current line. The
// end of the text inside a genome is reported at the text's last line, the
// genome being the thing left unfinished.
GenomeLines readBody(LineReader& reader) {
    GenomeLines read;
    Genome& genome = read.genome;
    // Line numbers are saved now because the reader has moved on to later lines when they are
    // needed.
    read.headerLine = reader.line().number;
    const auto& header = reader.line().words;
    if (header.size() != 2 || header[0] != "genome" || !parseInt(header[1], genome.key)) {
        reader.fail("'genome <key>'");
    }
    const std::string fitnessForm = "'fitness <number>' or 'fitness none'";
    if (!reader.next()) {
        reader.failAt(reader.lastLineNumber(), fitnessForm, "end of text");
    }
    read.fitnessLine = reader.line().number;
    const auto& fitness = reader.line().words;
    if (fitness.size() != 2 || fitness[0] != "fitness") {
        reader.fail(fitnessForm);
    }
    if (fitness[1] != "none") {
        // An empty fitness also stands for "none", so a failed parse must be refused at once or it
        // would pass as a genome without fitness. Finiteness is tested only by the readGenome that
        // takes a configuration.
        genome.fitness = text::parseNumber<double>(fitness[1]);
        if (!genome.fitness) {
            reader.fail(fitnessForm);
        }
    }

    // These maps remember where each gene was defined, so that the checks after the loop can point
    // at the offending line instead of at "end".
    std::map<NodeKey, int> outputLines;
    std::map<NodeKey, int> hiddenLines;
    std::map<ConnectionKey, int> connectionLines;
    while (true) {
        if (!reader.next()) {
            reader.failAt(reader.lastLineNumber(), "'end'", "end of text");
        }
        const Line& line = reader.line();
        // A line without words gives an empty word instead of an access to words[0], and ends in
        // the final else, as does "end" followed by anything.
        const std::string_view word = line.words.empty() ? std::string_view() : line.words[0];
        if (word == "end" && line.words.size() == 1) {
            break;
        }
        if (word == "node") {
            bool isOutput = false;
            NodeGene node = parseNode(reader, isOutput);
            // Output and hidden nodes share one map, so a key used once as each is a duplicate as
            // well.
            if (!genome.nodes.emplace(node.key, node).second) {
                reader.fail("a node key not defined before");
            }
            (isOutput ? outputLines : hiddenLines)[node.key] = line.number;
        } else if (word == "connection") {
            ConnectionGene connection = parseConnection(reader);
            if (!genome.connections.emplace(connection.key, connection).second) {
                reader.fail("a connection not defined before");
            }
            connectionLines[connection.key] = line.number;
        } else {
            reader.fail(std::string(kNodeForm) + ", " + kConnectionForm + " or 'end'");
        }
    }

    // Output keys are distinct and not negative, so if all of them are below their count they are
    // exactly 0 ... n-1. Outputs 0 and 2 give a count of 2, and key 2 is refused.
    genome.numOutputs = static_cast<int>(outputLines.size());
    for (const auto& [key, lineNumber] : outputLines) {
        if (key >= genome.numOutputs) {
            reader.failAt(lineNumber, "output keys 0 ... " + std::to_string(genome.numOutputs - 1),
                          "output " + std::to_string(key));
        }
    }
    for (const auto& [key, lineNumber] : hiddenLines) {
        if (key < genome.numOutputs) {
            reader.failAt(lineNumber,
                          "hidden keys of at least " + std::to_string(genome.numOutputs),
                          "hidden " + std::to_string(key));
        }
    }
    // Checked only now so that a connection may stand before the nodes it joins.
    for (const auto& [key, lineNumber] : connectionLines) {
        if (key.input >= 0 && genome.nodes.count(key.input) == 0) {
            reader.failAt(lineNumber, "a connection from an input (negative key) or a defined node",
                          "from " + std::to_string(key.input));
        }
        if (genome.nodes.count(key.output) == 0) {
            reader.failAt(lineNumber, "a connection to a defined node",
                          "to " + std::to_string(key.output));
        }
    }
    NEAT_DEBUG_VALIDATE(genome, textFormLimits(genome));
    return read;
}

}  // namespace

std::vector<Genome> parseGenomes(const std::string& text) {
    LineReader reader(text, {}, 1, LineReader::Blanks::Skipped);
    std::vector<Genome> genomes;
    // next() moves from one genome's "end" to the following header. Text without any genome gives
    // an empty vector.
    while (reader.next()) {
        genomes.push_back(readBody(reader).genome);
    }
    return genomes;
}

Genome parseGenome(const std::string& text) {
    LineReader reader(text, {}, 1, LineReader::Blanks::Skipped);
    Genome genome = readGenome(reader);
    // The reader skips blank and comment lines, so these may still follow "end"; any other line is
    // an error.
    if (reader.next()) {
        reader.fail("nothing after 'end'");
    }
    return genome;
}

Genome readGenome(text::LineReader& reader) {
    if (!reader.next()) {
        reader.fail("'genome <key>'");
    }
    return readBody(reader).genome;
}

Genome readGenome(text::LineReader& reader, const GenomeConfig& config) {
    if (!reader.next()) {
        reader.fail("'genome <key>'");
    }
    GenomeLines read = readBody(reader);
    const std::optional<double>& fitness = read.genome.fitness;
    if (fitness && !std::isfinite(*fitness)) {
        reader.failAt(read.fitnessLine, "'fitness <finite number>' or 'fitness none'",
                      "fitness " + text::shortestNumber(*fitness));
    }
    // Turns a broken invariant into a parse error with a line number, so callers handle a
    // malformed text and an unsuitable genome the same way.
    try {
        read.genome.validate(config);
    } catch (const GenomeInvariantError& error) {
        reader.failAt(read.headerLine,
                      std::string("a genome of this configuration: ") + error.what(),
                      "genome " + std::to_string(read.genome.key));
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole genome
    // would be copied.
    return std::move(read.genome);
}

}  // namespace neat
