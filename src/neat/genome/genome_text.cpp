#include "neat/genome/genome_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>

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

struct Line {
    int number;
    std::string text;
    std::vector<std::string> tokens;
};

// Reads the text line by line, skipping blank and comment lines.
class LineReader {
  public:
    explicit LineReader(const std::string& text) : stream_(text) {}

    bool next(Line& line) {
        std::string raw;
        while (std::getline(stream_, raw)) {
            ++number_;
            if (!raw.empty() && raw.back() == '\r') {
                raw.pop_back();
            }
            std::istringstream words(raw);
            std::vector<std::string> tokens;
            for (std::string word; words >> word;) {
                tokens.push_back(word);
            }
            if (tokens.empty() || tokens[0][0] == '#') {
                continue;
            }
            line = Line{number_, raw, tokens};
            return true;
        }
        return false;
    }

    int lastLineNumber() const { return number_; }

  private:
    std::istringstream stream_;
    int number_ = 0;
};

[[noreturn]] void fail(int lineNumber, const std::string& expected, const std::string& got) {
    std::string shown = got.size() > 80 ? got.substr(0, 77) + "..." : got;
    throw GenomeParseError("line " + std::to_string(lineNumber) + ": expected " + expected +
                           ", got '" + shown + "'");
}

bool parseInt(const std::string& token, int& value) {
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

bool parseDouble(const std::string& token, double& value) {
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

bool parseFinite(const std::string& token, double& value) {
    return parseDouble(token, value) && std::isfinite(value);
}

NodeGene parseNode(const Line& line, bool& isOutput) {
    const auto& t = line.tokens;
    NodeGene node;
    std::optional<Activation> activation;
    std::optional<Aggregation> aggregation;
    bool ok = t.size() == 11 && parseInt(t[1], node.key) && node.key >= 0 &&
              (t[2] == "output" || t[2] == "hidden") && t[3] == "bias" &&
              parseFinite(t[4], node.bias) && t[5] == "response" &&
              parseFinite(t[6], node.response) && t[7] == "activation" &&
              (activation = activationFromName(t[8])) && t[9] == "aggregation" &&
              (aggregation = aggregationFromName(t[10]));
    if (!ok) {
        fail(line.number, kNodeForm, line.text);
    }
    node.activation = *activation;
    node.aggregation = *aggregation;
    isOutput = t[2] == "output";
    return node;
}

ConnectionGene parseConnection(const Line& line) {
    const auto& t = line.tokens;
    ConnectionGene connection;
    bool ok = t.size() == 6 && parseInt(t[1], connection.key.input) &&
              parseInt(t[2], connection.key.output) && t[3] == "weight" &&
              parseFinite(t[4], connection.weight) && (t[5] == "enabled" || t[5] == "disabled");
    if (!ok) {
        fail(line.number, kConnectionForm, line.text);
    }
    connection.enabled = t[5] == "enabled";
    return connection;
}

// Reads one genome whose "genome" line has just been read as `header`.
// The loosest configuration the text form allows: as many inputs as the
// genome uses, any finite attribute, every function, cycles. A parsed genome
// must pass validate() against it; ranges and options are checked against the
// real configuration by whoever uses the genome.
GenomeConfig textFormLimits(const Genome& genome) {
    GenomeConfig config;
    config.numOutputs = genome.numOutputs;
    for (const auto& entry : genome.connections) {
        config.numInputs = std::max(config.numInputs, -entry.first.input);
    }
    for (FloatAttributeConfig* attribute : {&config.weight, &config.bias, &config.response}) {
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

Genome parseBody(const Line& header, LineReader& reader) {
    Genome genome;
    if (header.tokens.size() != 2 || !parseInt(header.tokens[1], genome.key)) {
        fail(header.number, "'genome <key>'", header.text);
    }
    Line line;
    if (!reader.next(line)) {
        fail(reader.lastLineNumber(), "'fitness <number>' or 'fitness none'", "end of text");
    }
    double fitness = 0.0;
    if (line.tokens.size() != 2 || line.tokens[0] != "fitness" ||
        !(line.tokens[1] == "none" || parseDouble(line.tokens[1], fitness))) {
        fail(line.number, "'fitness <number>' or 'fitness none'", line.text);
    }
    if (line.tokens[1] != "none") {
        genome.fitness = fitness;
    }

    std::map<NodeKey, int> outputLines;
    std::map<NodeKey, int> hiddenLines;
    std::map<ConnectionKey, int> connectionLines;
    while (true) {
        if (!reader.next(line)) {
            fail(reader.lastLineNumber(), "'end'", "end of text");
        }
        const std::string& word = line.tokens[0];
        if (word == "end" && line.tokens.size() == 1) {
            break;
        }
        if (word == "node") {
            bool isOutput = false;
            NodeGene node = parseNode(line, isOutput);
            if (!genome.nodes.emplace(node.key, node).second) {
                fail(line.number, "a node key not defined before", line.text);
            }
            (isOutput ? outputLines : hiddenLines)[node.key] = line.number;
        } else if (word == "connection") {
            ConnectionGene connection = parseConnection(line);
            if (!genome.connections.emplace(connection.key, connection).second) {
                fail(line.number, "a connection not defined before", line.text);
            }
            connectionLines[connection.key] = line.number;
        } else {
            fail(line.number, std::string(kNodeForm) + ", " + kConnectionForm + " or 'end'",
                 line.text);
        }
    }

    genome.numOutputs = static_cast<int>(outputLines.size());
    for (const auto& [key, lineNumber] : outputLines) {
        if (key >= genome.numOutputs) {
            fail(lineNumber, "output keys 0 ... " + std::to_string(genome.numOutputs - 1),
                 "output " + std::to_string(key));
        }
    }
    for (const auto& [key, lineNumber] : hiddenLines) {
        if (key < genome.numOutputs) {
            fail(lineNumber, "hidden keys of at least " + std::to_string(genome.numOutputs),
                 "hidden " + std::to_string(key));
        }
    }
    for (const auto& [key, lineNumber] : connectionLines) {
        if (key.input >= 0 && genome.nodes.count(key.input) == 0) {
            fail(lineNumber, "a connection from an input (negative key) or a defined node",
                 "from " + std::to_string(key.input));
        }
        if (genome.nodes.count(key.output) == 0) {
            fail(lineNumber, "a connection to a defined node", "to " + std::to_string(key.output));
        }
    }
    NEAT_DEBUG_VALIDATE(genome, textFormLimits(genome));
    return genome;
}

}  // namespace

std::vector<Genome> parseGenomes(const std::string& text) {
    LineReader reader(text);
    std::vector<Genome> genomes;
    Line line;
    while (reader.next(line)) {
        if (line.tokens[0] != "genome") {
            fail(line.number, "'genome <key>'", line.text);
        }
        genomes.push_back(parseBody(line, reader));
    }
    return genomes;
}

Genome parseGenome(const std::string& text) {
    LineReader reader(text);
    Line line;
    if (!reader.next(line)) {
        fail(reader.lastLineNumber() + 1, "'genome <key>'", "end of text");
    }
    if (line.tokens[0] != "genome") {
        fail(line.number, "'genome <key>'", line.text);
    }
    Genome genome = parseBody(line, reader);
    if (reader.next(line)) {
        fail(line.number, "nothing after 'end'", line.text);
    }
    return genome;
}

}  // namespace neat
