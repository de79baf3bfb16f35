#include "lab/train/champion_validation.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

ChampionValidation::ChampionValidation(int courses, int candidates, Play play)
    : candidates_(candidates), play_(std::move(play)) {
    record_.courses = std::max(courses, 0);
}

ChampionValidation::Record ChampionValidation::validate(const neat::Genome& genome) const {
    Record result;
    result.courses = record_.courses;
    const int lossesAllowed = champion_ ? record_.courses - record_.survived : record_.courses + 1;
    int losses = 0;
    const auto total = static_cast<std::size_t>(record_.courses);
    for (std::size_t first = 0; first < total && losses < lossesAllowed; first += COURSE_BLOCK) {
        const std::size_t count = std::min(COURSE_BLOCK, total - first);
        const std::vector<bool> survived = play_(genome, first, count);
        if (survived.size() != count) {
            throw std::logic_error("ChampionValidation: a block of " + std::to_string(count) +
                                   " courses came back with " + std::to_string(survived.size()) +
                                   " results");
        }
        for (const bool s : survived) {
            result.survived += s ? 1 : 0;
            losses += s ? 0 : 1;
        }
    }
    return result;
}

bool ChampionValidation::considerGeneration(const neat::GenomeList& genomes) {
    if (record_.courses == 0) {
        return false;
    }
    std::vector<const neat::Genome*> ranked;
    ranked.reserve(genomes.size());
    for (const auto& entry : genomes) {
        ranked.push_back(entry.second);
    }
    // Fittest first; among equals the older genome (the lower key), so that
    // the order does not depend on how the list was made.
    const std::size_t wanted = std::min(ranked.size(), static_cast<std::size_t>(candidates_));
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(wanted),
                      ranked.end(), [](const neat::Genome* a, const neat::Genome* b) {
                          const double fa = a->fitness.value_or(0.0);
                          const double fb = b->fitness.value_or(0.0);
                          return fa != fb ? fa > fb : a->key < b->key;
                      });
    for (std::size_t i = 0; i < wanted && !perfect(); ++i) {
        const neat::Genome& genome = *ranked[i];
        if (!tried_.insert(genome.key).second) {
            continue;
        }
        const Record result = validate(genome);
        if (!champion_ || result.survived > record_.survived) {
            champion_ = genome;
            record_ = result;
        }
    }
    return perfect();
}

void ChampionValidation::restore(neat::Genome champion, Record record) {
    champion_ = std::move(champion);
    record_ = record;
}
