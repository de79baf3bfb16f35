#pragma once

#include <cstddef>
#include <vector>

#include "game/course.h"
#include "game/play_rules.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome.h"
#include "neat/network/feed_forward_network.h"
#include "playfield/ball.h"
#include "playfield/obstacle.h"
#include "random/random_source.h"

namespace game {

// One generation's course and balls, advanced one frame at a time: spawning,
// moving and dropping obstacles, crediting, testing, steering and moving the
// balls. It knows nothing of the window, the clock or the floor picture, so
// tests and benchmarks play whole generations headless and unpaced.
//
// Entry k of networks, balls and genomes belongs to one genome; removals take
// the same entry out of all three and keep the order of the rest.
class GenerationWorld {
  public:
    // The lists of a finished world. A program plays one generation after
    // the other with as many balls each time; handed on to the next world,
    // the lists keep their capacity, so that its 10,000 networks, balls and
    // genome pointers go into storage in hand instead of lists of 0.9 MB
    // being allocated and freed again every generation.
    struct Storage {
        std::vector<neat::FeedForwardNetwork> nns;
        std::vector<playfield::Ball> balls;
        std::vector<neat::Genome*> gen;
        std::vector<playfield::Obstacle> obstacles;
    };

    // One network and one ball per pair, in the order of the pairs, each
    // genome's fitness set to 0, and the first obstacle drawn from `random`
    // (which must outlive the world). An empty list gives a world without
    // balls: there is no first ball to take the column from, so the column
    // is that of a freshly made Ball, which is the same for every ball.
    GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                    RandomSource& random);
    // The same world on a course drawn beforehand (which must outlive the
    // world). A course too short for the frames played is a caller's error:
    // step() throws std::out_of_range when it runs out of obstacles.
    GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                    const Course& course);
    // The world of the first constructor, built in the lists of an earlier
    // one; whatever they still hold is dropped first.
    GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                    RandomSource& random, Storage&& storage);

    // Hands the lists over for the next world; this world may then only be
    // destroyed.
    Storage releaseStorage();

    // Plays one frame (spawn, obstacle walk, ball walk) and returns the
    // score to show for it: 0 in the first frame, afterwards the first
    // remaining genome's fitness from before this frame's credit, rounded to
    // hundredths. The course also goes on with no ball left; the score is
    // then 0.
    double step();

    const std::vector<playfield::Obstacle>& obstacles() const { return obstacles_; }
    const std::vector<playfield::Ball>& balls() const { return balls_; }
    // The networks of the balls still in play, in ball order, as the last
    // frame left them (their values() are what that frame computed).
    const std::vector<neat::FeedForwardNetwork>& networks() const { return nns_; }
    // The genomes of the balls still in play, in ball order.
    const std::vector<neat::Genome*>& genomes() const { return gen_; }
    std::size_t ballsLeft() const { return balls_.size(); }
    // Frames played so far.
    long frameCount() const { return frames_; }
    // The obstacle the balls were tested against in the last frame; null
    // before the first frame.
    const playfield::Obstacle* closestObstacle() const;

  private:
    GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                    RandomSource* random, const Course* course, Storage&& storage);

    playfield::Obstacle nextObstacle();
    void spawnObstacle();
    void walkObstacles();
    void walkBalls();

    std::vector<neat::FeedForwardNetwork> nns_;
    std::vector<playfield::Ball> balls_;
    std::vector<neat::Genome*> gen_;
    std::vector<playfield::Obstacle> obstacles_;
    // Exactly one of the two supplies the obstacles.
    RandomSource* random_ = nullptr;
    const Course* course_ = nullptr;
    std::size_t courseUsed_ = 0;
    int ball_xpos_ = 0;
    int ball_radius_ = 0;
    long frames_ = 0;
    std::size_t closest_ = 0;
    bool hasClosest_ = false;
};

}  // namespace game
