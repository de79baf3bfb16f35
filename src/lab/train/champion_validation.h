#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "lab/common/survival_share.h"
#include "neat/genome/genome.h"
#include "neat/speciation/species.h"

namespace lab {

// Chooses a training run's champion, and decides when the run is done, by
// measured skill rather than by luck on the generation's courses, and never
// on courses another check has seen. After every generation the fittest
// genomes not tried before are candidates. A candidate plays fresh
// validation courses, a block at a time, under Wald's sequential probability
// ratio test of "it survives `good` of courses" against "it survives only
// `target`": accepted once the evidence for the first reaches
// (1 - missRate) / falseAcceptRate, rejected once it falls to
// missRate / (1 - falseAcceptRate), undecided after the most courses a
// candidate may play. So a genome that survives no more than `target` of
// courses is accepted with probability at most `falseAcceptRate`, and a
// good one is missed with probability at most `missRate`; a poor candidate
// is given up after a block or two. The run is done once a candidate is
// accepted; until then the champion is the candidate with the highest 95 %
// lower bound of its survival share, the earlier on a tie.
//
// The candidates of a generation are validated side by side, in rounds:
// each round, every candidate still undecided plays its next block, the
// blocks drawn for the candidates in rank order and played together, so
// that both cores stay busy however few courses each candidate needs. The
// rounds end once every candidate is decided or one is accepted; the
// courses drawn and the champion depend on the rounds only, never on how
// a round is played (one candidate after another, or all at once on any
// number of threads).
//
// Every block is drawn fresh, so no course that chose a genome also
// measures it again, and the winner's curse of a fixed validation set (among
// thousands of genomes tried on the same courses, one that happens to pass
// them is found) cannot arise. The champion is still the best of many, so
// the run's stated share comes from test courses played after the choice.
class ChampionValidation {
  public:
    // Plays `genome` on the next `count` validation courses, none of them
    // played before, and says course by course whether its ball survived.
    using Play = std::function<std::vector<bool>(const neat::Genome& genome, std::size_t count)>;
    // Plays each of `genomes` on `count` validation courses of its own, none
    // played before, drawn for the genomes in list order, and says course by
    // course whether its ball survived.
    using PlayTogether = std::function<std::vector<std::vector<bool>>(
        const std::vector<const neat::Genome*>& genomes, std::size_t count)>;
    // A round played one genome after another by `play`: the courses and
    // results of a PlayTogether that draws the same stream.
    static PlayTogether oneAfterAnother(Play play);

    // Courses are played this many at a time, as many as lanes on two
    // threads take at once; the bounds are looked at between blocks.
    static constexpr std::size_t COURSE_BLOCK = 32;

    // The defaults are the lab's recipe: "survives 99.99 % of courses"
    // against "survives only 99.9 %", so that one that survives no more than
    // 99.9 % is accepted with probability at most 0.1 %, and one that
    // survives 99.99 % is missed with probability at most 10 %. Against
    // 99.98 % the test would accept more genomes of 99.95-99.97 % and need
    // more courses for every one (docs/tuning.md).
    struct Rule {
        double target = 0.999;           // a genome no better is to be refused
        double good = 0.9999;            // a genome this good is to be accepted
        double falseAcceptRate = 0.001;  // of a genome no better than `target`
        double missRate = 0.1;           // of a genome as good as `good`
        int maxCourses = 0;              // a candidate plays at most this many
        int candidates = 0;              // genomes tried per generation
    };

    // The confidence of the lower bound that ranks undecided candidates.
    static constexpr double RANKING_CONFIDENCE = 0.95;

    using Record = SurvivalShare;

    // `rule.maxCourses` 0 turns validation off.
    ChampionValidation(Rule rule, PlayTogether play);
    ChampionValidation(Rule rule, Play play);

    // Validates the fittest genomes of an evaluated generation that were not
    // tried before, fittest first, and keeps the best. Returns true once the
    // champion is accepted.
    bool considerGeneration(const neat::GenomeList& genomes);

    const std::optional<neat::Genome>& champion() const { return champion_; }
    // The champion's record; with no champion yet, 0 of 0.
    const Record& record() const { return record_; }
    // The champion's 95 % lower bound.
    double championBound() const { return bound_; }
    bool accepted() const { return accepted_; }
    const Rule& rule() const { return rule_; }

    // The keys of genomes tried so far that are still in `genomes`: what a
    // checkpoint must keep so that a resumed run tries the same genomes.
    std::vector<neat::GenomeKey> triedAmong(const neat::GenomeList& genomes) const;
    // Puts back a champion and the keys tried, saved with a checkpoint.
    void restore(std::optional<neat::Genome> champion, Record record,
                 const std::vector<neat::GenomeKey>& tried);

    // Whether a candidate of the last generation considered came near
    // acceptance: it played at least nearCourses(rule()) courses before the
    // test decided, or was left undecided. A population whose candidates do
    // so is close to the bar even when none beats the champion's bound (a
    // candidate refused early has a wide interval, so a long-tested
    // champion's bound is hard to beat by anything short of acceptance).
    bool cameNear() const { return longestTest_ > 0 && longestTest_ >= nearCourses(rule_); }

    // What `rule`'s test says of a record: +1 accepted, -1 rejected, 0 not
    // yet.
    static int verdict(const Rule& rule, Record record);
    // About how many courses a genome that survives exactly `rule.target`
    // plays before the test refuses it (Wald's approximation of the
    // average sample number), at most rule.maxCourses: a candidate that
    // lasts this long is about as good as the bar.
    static int nearCourses(const Rule& rule);
    // The test on its own: `genome` plays blocks of courses under `rule`
    // until it decides or reaches rule.maxCourses.
    static Record test(const Rule& rule, const PlayTogether& play, const neat::Genome& genome);

  private:
    // Validates `genomes` side by side, in rounds, until each is decided,
    // has played rule.maxCourses, or one of them is accepted.
    static std::vector<Record> validateTogether(const Rule& rule, const PlayTogether& play,
                                                const std::vector<const neat::Genome*>& genomes);

    Rule rule_;
    PlayTogether play_;
    int longestTest_ = 0;
    std::optional<neat::Genome> champion_;
    Record record_;
    double bound_ = 0.0;
    bool accepted_ = false;
    std::set<neat::GenomeKey> tried_;
};

}  // namespace lab
