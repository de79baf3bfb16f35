#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "neat/genome/genome.h"
#include "neat/speciation/species.h"

// Chooses a training run's champion by measured skill rather than by luck on
// the generation's courses. After every generation the genomes with the
// highest training fitness play a fixed set of validation courses that
// selection never sees, and the champion is the genome that has survived the
// most of them; on a tie the one that got there first stays. A genome is
// validated once: its key stays with it while it lives on unchanged as an
// elite, and a genome tried again would get the same count.
class ChampionValidation {
  public:
    // Plays `genome` on validation courses [first, first + count) and says,
    // course by course, whether its ball survived.
    using Play = std::function<std::vector<bool>(const neat::Genome& genome, std::size_t first,
                                                 std::size_t count)>;

    // Validation courses are played this many at a time, as many as lanes
    // on two threads take at once. Whether to give up on a genome is
    // decided between blocks; giving up never changes the champion, only
    // the work spent.
    static constexpr std::size_t COURSE_BLOCK = 32;

    // How a genome did on the validation courses.
    struct Record {
        int survived = 0;  // validation courses survived
        int courses = 0;   // validation courses in all
        double share() const {
            return courses == 0 ? 0.0 : static_cast<double>(survived) / courses;
        }
    };

    // `courses` validation courses, played by `play`; after each generation
    // its `candidates` fittest genomes are tried.
    ChampionValidation(int courses, int candidates, Play play);

    // Validates the fittest genomes of an evaluated generation that were not
    // tried before, fittest first, and keeps the best. Returns true when the
    // champion has survived every validation course.
    bool considerGeneration(const neat::GenomeList& genomes);

    const std::optional<neat::Genome>& champion() const { return champion_; }
    // The champion's record; with no champion yet, 0 of every course.
    const Record& record() const { return record_; }
    bool perfect() const { return champion_ && record_.survived == record_.courses; }
    int courses() const { return record_.courses; }

    // Puts back a champion saved with a checkpoint. The keys tried are not
    // saved: trying one again costs time but gives the same result.
    void restore(neat::Genome champion, Record record);

  private:
    // Plays `genome` on the courses in blocks and gives up as soon as it has
    // lost as many as the champion, since then it could only tie.
    Record validate(const neat::Genome& genome) const;

    int candidates_;
    Play play_;
    std::optional<neat::Genome> champion_;
    Record record_;
    std::set<neat::GenomeKey> tried_;
};
