#include "lab/train/champion_validation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lab {

ChampionValidation::ChampionValidation(Rule rule, Play play)
    : rule_(rule), play_(std::move(play)) {}

int ChampionValidation::verdict(const Rule& rule, Record record) {
    // The log of the likelihood ratio of `good` against `target`.
    const int lost = record.courses - record.survived;
    const double evidence = record.survived * std::log(rule.good / rule.target) +
                            lost * std::log((1.0 - rule.good) / (1.0 - rule.target));
    if (evidence >= std::log((1.0 - rule.missRate) / rule.falseAcceptRate)) {
        return 1;
    }
    if (evidence <= std::log(rule.missRate / (1.0 - rule.falseAcceptRate))) {
        return -1;
    }
    return 0;
}

ChampionValidation::Record ChampionValidation::validate(const neat::Genome& genome) const {
    Record result;
    const auto most = static_cast<std::size_t>(rule_.maxCourses);
    while (static_cast<std::size_t>(result.courses) < most) {
        const std::size_t count =
            std::min(COURSE_BLOCK, most - static_cast<std::size_t>(result.courses));
        const std::vector<bool> survived = play_(genome, count);
        if (survived.size() != count) {
            throw std::logic_error("ChampionValidation: a block of " + std::to_string(count) +
                                   " courses came back with " + std::to_string(survived.size()) +
                                   " results");
        }
        result.courses += static_cast<int>(count);
        result.survived += static_cast<int>(std::count(survived.begin(), survived.end(), true));
        if (verdict(rule_, result) != 0) {
            break;
        }
    }
    return result;
}

bool ChampionValidation::considerGeneration(const neat::GenomeList& genomes) {
    if (rule_.maxCourses == 0) {
        return false;
    }
    std::vector<const neat::Genome*> ranked;
    ranked.reserve(genomes.size());
    for (const auto& entry : genomes) {
        if (tried_.count(entry.second->key) == 0) {
            ranked.push_back(entry.second);
        }
    }
    // Fittest first; among equals the older genome (the lower key), so that
    // the order does not depend on how the list was made.
    const std::size_t wanted = std::min(ranked.size(), static_cast<std::size_t>(rule_.candidates));
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(wanted),
                      ranked.end(), [](const neat::Genome* a, const neat::Genome* b) {
                          const double fa = a->fitness.value_or(0.0);
                          const double fb = b->fitness.value_or(0.0);
                          return fa != fb ? fa > fb : a->key < b->key;
                      });
    for (std::size_t i = 0; i < wanted && !accepted(); ++i) {
        const neat::Genome& genome = *ranked[i];
        tried_.insert(genome.key);
        const Record result = validate(genome);
        const bool accepted = verdict(rule_, result) > 0;
        const double bound = lowerShareBound(result, RANKING_CONFIDENCE);
        if (!champion_ || accepted || bound > bound_) {
            champion_ = genome;
            record_ = result;
            bound_ = bound;
            accepted_ = accepted;
        }
    }
    return accepted();
}

std::vector<neat::GenomeKey> ChampionValidation::triedAmong(const neat::GenomeList& genomes) const {
    std::vector<neat::GenomeKey> keys;
    for (const auto& entry : genomes) {
        if (tried_.count(entry.second->key) != 0) {
            keys.push_back(entry.second->key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void ChampionValidation::restore(std::optional<neat::Genome> champion, Record record,
                                 const std::vector<neat::GenomeKey>& tried) {
    champion_ = std::move(champion);
    record_ = record;
    bound_ = champion_ ? lowerShareBound(record_, RANKING_CONFIDENCE) : 0.0;
    accepted_ = champion_ && verdict(rule_, record_) > 0;
    tried_.insert(tried.begin(), tried.end());
}

}  // namespace lab
