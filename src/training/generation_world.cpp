#include "training/generation_world.h"

#include <cassert>
#include <cmath>

#include "playfield/constants.h"

namespace {

// A network asks its ball to jump with a first output strictly above this.
constexpr double JUMP_THRESHOLD = 0.5;
// Every frame in play is worth this much fitness, added as a running sum.
constexpr double FITNESS_PER_FRAME = 0.01;

double roundToHundredths(double value) {
    return std::round(value * 100.0) / 100.0;
}

}  // namespace

GenerationWorld::GenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                                 RandomSource& random)
    : random_(random) {
    nns_.reserve(genomes.size());
    balls_.reserve(genomes.size());
    gen_.reserve(genomes.size());
    for (const auto& pair : genomes) {
        neat::Genome* genome = pair.second;
        nns_.push_back(neat::FeedForwardNetwork::create(*genome, config));
        balls_.emplace_back();
        genome->fitness = 0.0;
        gen_.push_back(genome);
    }
    obstacles_.emplace_back(random_);
    const Ball columnBall = balls_.empty() ? Ball() : balls_.front();
    ball_xpos_ = columnBall.xpos;
    ball_radius_ = columnBall.radius;
}

double GenerationWorld::step() {
    spawnObstacle();
    walkObstacles();
    // Taken before this frame's credit: it shows the frames already survived.
    const double displayFitness =
        frames_ == 0 || gen_.empty() ? 0.0 : roundToHundredths(gen_.front()->fitness.value());
    walkBalls();
    ++frames_;
    return displayFitness;
}

const Obstacle* GenerationWorld::closestObstacle() const {
    return hasClosest_ ? &obstacles_[closest_] : nullptr;
}

void GenerationWorld::spawnObstacle() {
    if (obstacles_.back().xpos <= WINDOW_WIDTH - OBSTACLE_SPACE_BETWEEN) {
        obstacles_.emplace_back(random_);
    }
}

void GenerationWorld::walkObstacles() {
    hasClosest_ = false;
    int minDistance = WINDOW_WIDTH;
    std::size_t i = 0;
    while (i < obstacles_.size()) {
        Obstacle& obstacle = obstacles_[i];
        obstacle.updatePosition();
        if (obstacle.xpos + obstacle.width <= 0) {
            // The closest, if chosen yet, sits before i, so its index holds.
            obstacles_.erase(obstacles_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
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
    const Obstacle& closest_obs = obstacles_[closest_];
    // Compacts the three lists in one pass: kept entries slide down to `kept`
    // in their order, so no network or genome changes hands.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < balls_.size(); ++i) {
        Ball& ball = balls_[i];
        neat::Genome& genome = *gen_[i];
        *genome.fitness += FITNESS_PER_FRAME;
        if (ball.collide(closest_obs) || ball.out_of_screen()) {
            continue;
        }

        const int dist_to_pipe = closest_obs.xpos - (ball.xpos + ball.radius);
        const double dist_to_upper_pipe =
            closest_obs.ypos - closest_obs.hole - (ball.ypos - ball.radius);
        const double dist_to_lower_pipe = closest_obs.ypos - (ball.ypos + ball.radius);
        inputs_[0] = ball.ypos / GAME_HEIGHT;
        inputs_[1] = static_cast<double>(dist_to_pipe) / OBSTACLE_SPACE_BETWEEN;
        inputs_[2] = dist_to_lower_pipe / OBSTACLE_SPACE_BETWEEN;
        inputs_[3] = dist_to_upper_pipe / OBSTACLE_SPACE_BETWEEN;
        const std::vector<double>& output = nns_[i].activate(inputs_.data(), inputs_.size());
        if (output[0] > JUMP_THRESHOLD) {
            ball.jump();
        }
        ball.update();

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
