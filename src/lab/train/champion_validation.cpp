/*
 * Runs a sequential test on the survival of genomes and keeps the best one as champion. Each
 * generation's fittest untried genomes are ranked and played in rounds of blocks, and after each
 * block the running record of each is turned into a verdict. The records then compete in rank
 * order for the champion's place, by acceptance first and by lower bound otherwise. The keys tried
 * persist across generations, so a genome gets one test, and once a champion is accepted a later
 * generation cannot replace it. The static functions hold no state, which lets other code run the
 * same test on its own.
 */
#include "lab/train/champion_validation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lab {

// The genomes play strictly in list order, each taking its whole block before the next begins, so
// the courses drawn from the stream go to the same genomes in each run.
ChampionValidation::PlayTogether ChampionValidation::oneAfterAnother(Play play) {
    return [play = std::move(play)](const std::vector<const neat::Genome*>& genomes,
                                    std::size_t count) {
        std::vector<std::vector<bool>> survived;
        survived.reserve(genomes.size());
        for (const neat::Genome* genome : genomes) {
            survived.push_back(play(*genome, count));
        }
        return survived;
    };
}

ChampionValidation::ChampionValidation(Rule rule, PlayTogether play)
    : rule_(rule), play_(std::move(play)) {}

ChampionValidation::ChampionValidation(Rule rule, Play play)
    : ChampionValidation(rule, oneAfterAnother(std::move(play))) {}

int ChampionValidation::verdict(const Rule& rule, Record record) {
    // The log of the likelihood ratio of `good` against `target`.
    const int lost = record.courses - record.survived;
    // With the default rule a survived course adds about 0.0009 and a lost one takes away about
    // 2.303, so one loss needs some 2557 survived courses to make up. Acceptance needs log(900),
    // about 6.80, or 7555 courses without a loss; refusal comes at about -2.30.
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

int ChampionValidation::nearCourses(const Rule& rule) {
    // The evidence a course adds, on average, for a genome surviving
    // `target`: negative, so the test drifts to its refusal bound.
    const double drift = rule.target * std::log(rule.good / rule.target) +
                         (1.0 - rule.target) * std::log((1.0 - rule.good) / (1.0 - rule.target));
    const double refuse = std::log(rule.missRate / (1.0 - rule.falseAcceptRate));
    // Equal shares give a drift of zero, which must not become a divisor. Written as a negation,
    // the check also catches a drift that is not a number.
    if (!(drift < 0.0)) {
        return rule.maxCourses;
    }
    // With the default rates this is -2.3016 / -0.001403, rounded up to 1641 courses. The minimum
    // is taken while the value is still a double, so a huge quotient does not reach the cast to
    // int.
    return static_cast<int>(std::min<double>(rule.maxCourses, std::ceil(refuse / drift)));
}

std::vector<ChampionValidation::Record> ChampionValidation::validateTogether(
    const Rule& rule, const PlayTogether& play, const std::vector<const neat::Genome*>& genomes) {
    std::vector<Record> records(genomes.size());
    // Holds indices into both genomes and records, so results stay in the caller's order however
    // many candidates drop out.
    std::vector<std::size_t> undecided(genomes.size());
    for (std::size_t i = 0; i < genomes.size(); ++i) {
        undecided[i] = i;
    }
    const auto most = static_cast<std::size_t>(rule.maxCourses);
    // Every undecided genome has played as many courses as the others.
    std::size_t played = 0;
    std::vector<const neat::Genome*> round;
    while (!undecided.empty() && played < most) {
        // The last block is cut to fit the cap: with maxCourses 100 the blocks are 32, 32, 32 and
        // 4.
        const std::size_t count = std::min(COURSE_BLOCK, most - played);
        round.clear();
        for (const std::size_t i : undecided) {
            round.push_back(genomes[i]);
        }
        const std::vector<std::vector<bool>> survived = play(round, count);
        if (survived.size() != round.size()) {
            throw std::logic_error("ChampionValidation: a round of " +
                                   std::to_string(round.size()) + " genomes came back with " +
                                   std::to_string(survived.size()) + " results");
        }
        played += count;
        bool acceptedOne = false;
        std::vector<std::size_t> still;
        for (std::size_t r = 0; r < round.size(); ++r) {
            if (survived[r].size() != count) {
                throw std::logic_error("ChampionValidation: a block of " + std::to_string(count) +
                                       " courses came back with " +
                                       std::to_string(survived[r].size()) + " results");
            }
            Record& record = records[undecided[r]];
            record.courses += static_cast<int>(count);
            record.survived +=
                static_cast<int>(std::count(survived[r].begin(), survived[r].end(), true));
            const int decided = verdict(rule, record);
            // Only noted here, not acted on, so that the rest of the round is still counted. The
            // courses have been played, and a genome later in the round may be accepted too.
            acceptedOne = acceptedOne || decided > 0;
            if (decided == 0) {
                still.push_back(undecided[r]);
            }
        }
        undecided.swap(still);
        if (acceptedOne) {
            break;
        }
    }
    return records;
}

ChampionValidation::Record ChampionValidation::test(const Rule& rule, const PlayTogether& play,
                                                    const neat::Genome& genome) {
    // A list of one gives exactly one record, so front() has an element even when maxCourses is 0
    // and nothing is played.
    return validateTogether(rule, play, {&genome}).front();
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
                          // A genome without a fitness ranks as if it had scored 0.
                          const double fa = a->fitness.value_or(0.0);
                          const double fb = b->fitness.value_or(0.0);
                          return fa != fb ? fa > fb : a->key < b->key;
                      });
    ranked.resize(wanted);
    // Marked before playing and whatever the outcome, so a candidate left undecided because
    // another was accepted does not come back either.
    for (const neat::Genome* genome : ranked) {
        tried_.insert(genome->key);
    }
    const std::vector<Record> results = validateTogether(rule_, play_, ranked);
    // Reset for each generation, so that cameNear() speaks of the latest one; it stays 0 when
    // there was no untried genome.
    longestTest_ = 0;
    for (const Record& result : results) {
        longestTest_ = std::max(longestTest_, result.courses);
    }
    // In rank order, so that the first accepted is the champion.
    for (std::size_t i = 0; i < wanted && !accepted(); ++i) {
        const neat::Genome& genome = *ranked[i];
        const Record& result = results[i];
        const bool accepted = verdict(rule_, result) > 0;
        const double bound = lowerShareBound(result, RANKING_CONFIDENCE);
        // An accepted genome takes the place even if its bound is not the higher one. Otherwise
        // the bound must be strictly higher, which keeps the earlier champion on a tie.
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
    // Sorted so that the result does not depend on the order of the list.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The bound and the acceptance are worked out again from the record under the current rule instead
// of being passed in, so they cannot disagree with it. The champion has to be set first, as both
// depend on whether there is one. The keys are added to those already tried.
void ChampionValidation::restore(std::optional<neat::Genome> champion, Record record,
                                 const std::vector<neat::GenomeKey>& tried) {
    champion_ = std::move(champion);
    record_ = record;
    bound_ = champion_ ? lowerShareBound(record_, RANKING_CONFIDENCE) : 0.0;
    accepted_ = champion_ && verdict(rule_, record_) > 0;
    tried_.insert(tried.begin(), tried.end());
}

}  // namespace lab
