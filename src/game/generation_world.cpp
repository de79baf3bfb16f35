/*
 * Steps one generation of balls, each steered by its genome's network, through a shared row of
 * obstacles that comes either from a random source or from a fixed course. The lists of networks,
 * balls and genomes run in parallel: one index means the same player in all three, and a ball that
 * ends leaves all of them. A frame spawns, then moves the obstacles and picks the closest, then
 * credits, tests and steers the balls against that one. The lists can be handed from a finished
 * world to the next through Storage.
 */
#include "game/generation_world.h"

#include <array>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/play_rules.h"
#include "game/sensors.h"
#include "playfield/constants.h"
#include "text/number_text.h"

namespace game {

GenerationWorld::GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                                 RandomSource& random)
    : GenerationWorld(genomes, config, &random, nullptr, Storage()) {}

GenerationWorld::GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                                 const Course& course)
    : GenerationWorld(genomes, config, nullptr, &course, Storage()) {}

GenerationWorld::GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                                 RandomSource& random, Storage&& storage)
    : GenerationWorld(genomes, config, &random, nullptr, std::move(storage)) {}

// Exactly one of `random` and `course` is non-null, and nextObstacle chooses by that. Both are
// kept as pointers, as are the genomes, so they must outlive the world's stepping.
GenerationWorld::GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                                 RandomSource* random, const Course* course, Storage&& storage)
    : nns_(std::move(storage.nns)),
      balls_(std::move(storage.balls)),
      gen_(std::move(storage.gen)),
      obstacles_(std::move(storage.obstacles)),
      random_(random),
      course_(course) {
    // Lists taken over may still hold the last world's entries; clearing drops these but keeps the
    // capacity for reuse.
    nns_.clear();
    balls_.clear();
    gen_.clear();
    obstacles_.clear();
    nns_.reserve(genomes.size());
    balls_.reserve(genomes.size());
    gen_.reserve(genomes.size());
    for (const auto& pair : genomes) {
        neat::Genome* genome = pair.second;
        nns_.push_back(neat::FeedForwardNetwork::create(*genome, config));
        balls_.emplace_back();
        // walkBalls adds to the fitness through a dereference, so it must hold a value before the
        // first frame.
        genome->fitness = 0.0;
        gen_.push_back(genome);
    }
    obstacles_.push_back(nextObstacle());
    const playfield::Ball columnBall = balls_.empty() ? playfield::Ball() : balls_.front();
    ball_xpos_ = columnBall.xpos;
    ball_radius_ = columnBall.radius;
}

// Leaves this world without its lists, so it must not be stepped afterwards: spawnObstacle reads
// the last obstacle.
GenerationWorld::Storage GenerationWorld::releaseStorage() {
    return Storage{std::move(nns_), std::move(balls_), std::move(gen_), std::move(obstacles_)};
}

double GenerationWorld::step() {
    spawnObstacle();
    walkObstacles();
    // Taken before this frame's credit: it shows the frames already survived.
    const double displayFitness =
        frames_ == 0 || gen_.empty()
            ? 0.0
            : static_cast<double>(text::nearestHundredths(gen_.front()->fitness.value())) / 100.0;
    walkBalls();
    ++frames_;
    return displayFitness;
}

const playfield::Obstacle* GenerationWorld::closestObstacle() const {
    // Points into obstacles_, so the next step may invalidate it by adding or erasing an obstacle.
    return hasClosest_ ? &obstacles_[closest_] : nullptr;
}

playfield::Obstacle GenerationWorld::nextObstacle() {
    if (random_ != nullptr) {
        return playfield::Obstacle(*random_);
    }
    if (courseUsed_ >= course_->size()) {
        // Thrown before anything moves or earns credit in this frame; frames_ counts finished
        // frames, hence the plus one.
        throw std::out_of_range("the course of " + std::to_string(course_->size()) +
                                " obstacles is played out in frame " + std::to_string(frames_ + 1));
    }
    const ObstacleShape& shape = (*course_)[courseUsed_++];
    return playfield::Obstacle(shape.height, shape.hole);
}

void GenerationWorld::spawnObstacle() {
    if (obstacles_.back().xpos <= playfield::WINDOW_WIDTH - playfield::OBSTACLE_SPACE_BETWEEN) {
        obstacles_.push_back(nextObstacle());
    }
}

void GenerationWorld::walkObstacles() {
    hasClosest_ = false;
    int minDistance = playfield::WINDOW_WIDTH;
    std::size_t i = 0;
    while (i < obstacles_.size()) {
        playfield::Obstacle& obstacle = obstacles_[i];
        obstacle.updatePosition();
        if (obstacle.xpos + obstacle.width <= 0) {
            // The closest, if chosen yet, sits before i, so its index holds.
            obstacles_.erase(obstacles_.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase slid the next obstacle into place i, so i must stay or that one would miss
            // its move.
            continue;
        }
        // Negative once the obstacle's xpos has passed the balls' column. With a radius of 10 and
        // a width of 50, say, -59 still counts and -60 no longer does.
        const int distance = obstacle.xpos - ball_xpos_;
        // Still closest while its right edge lies right of the balls' left edge.
        if (distance > -(ball_radius_ + obstacle.width) && distance < minDistance) {
            closest_ = i;
            hasClosest_ = true;
            minDistance = distance;
        }
        ++i;
    }
}

void GenerationWorld::walkBalls() {
    if (balls_.empty()) {
        return;
    }
    assert(hasClosest_ && closest_ < obstacles_.size());
    const playfield::Obstacle& closest_obs = obstacles_[closest_];
    // Compacts the three lists in one pass: kept entries slide down to `kept`
    // in their order, so no network or genome changes hands.
    std::size_t kept = 0;
    // The genomes and the networks' storage lie all over the heap; fetched
    // this many balls ahead, they have arrived by the time their ball's turn
    // comes, where otherwise each ball would wait for both.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < balls_.size(); ++i) {
        if (i + kAhead < balls_.size()) {
            __builtin_prefetch(gen_[i + kAhead], 1);
            nns_[i + kAhead].prefetch();
        }
        playfield::Ball& ball = balls_[i];
        neat::Genome& genome = *gen_[i];
        *genome.fitness += FITNESS_PER_FRAME;
        // The credit comes first, so a ball is paid for the frame it ends in. Skipping the rest
        // leaves `kept` behind i, and a later survivor takes the slot.
        if (ball.collide(closest_obs) || ball.out_of_screen()) {
            continue;
        }

        const std::array<double, SENSOR_COUNT> inputs = sensorValues(ball, closest_obs);
        const neat::NetworkOutputs output = nns_[i].activate(inputs.data(), inputs.size());
        // Decided before update, so a jump already shapes this frame's move.
        if (output[0] > JUMP_THRESHOLD) {
            ball.jump();
        }
        ball.update();

        // With four balls of which the second ends, entry 2 moves to 1 and 3 to 2, and `kept`
        // finishes at 3. The test spares a network being moved onto itself.
        if (kept != i) {
            balls_[kept] = ball;
            nns_[kept] = std::move(nns_[i]);
            gen_[kept] = gen_[i];
        }
        ++kept;
    }
    const auto removedFrom = [kept](auto& list) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    };
    removedFrom(balls_);
    removedFrom(nns_);
    removedFrom(gen_);
}

}  // namespace game
