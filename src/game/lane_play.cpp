// The frame of the plays in lanes, written once against Highway and compiled
// for every instruction set it targets here (foreach_target.h includes this
// file once per target); the best one this processor runs plays. Every lane
// does the world's arithmetic on doubles, each operation separate (Sub, Add,
// Div; no fused multiply-add, as -ffp-contract=off keeps the compiler from
// making one), so every target gives the world's frames to the bit.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "game/lane_play.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/lane_play.h"
#include "game/play_rules.h"
#include "game/sensors.h"
#include "neat/network/network_batch.h"
#include "playfield/constants.h"
#include "playfield/obstacle.h"

HWY_BEFORE_NAMESPACE();
namespace game {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr std::size_t kLanes = neat::kBatchLanes;

// The state of every lane, a row of kLanes per quantity, so that one vector
// load serves several lanes.
struct alignas(64) LaneRows {
    double ypos[kLanes];
    double yvel[kLanes];
    // The obstacle each ball is tested against: its left edge, the top of
    // the lower pipe, the lower pipe's bottom row counted as Ball::collide
    // does (ypos + height), and the upper pipe's lower end.
    double obstacleX[kLanes];
    double lowerTop[kLanes];
    double lowerEnd[kLanes];
    double upperEnd[kLanes];
    std::int64_t frames[kLanes];
};

// Makes obstacle `index` of `course` the one lane `lane` is tested against,
// its left edge at `*xpos`, or where a new obstacle appears when null.
void placeObstacle(LaneRows& rows, std::size_t lane, const Course& course, std::size_t index,
                   const double* xpos) {
    if (index >= course.size()) {
        throw std::out_of_range("the course of " + std::to_string(course.size()) +
                                " obstacles is played out in frame " +
                                std::to_string(rows.frames[lane]));
    }
    const playfield::Obstacle obstacle(course[index].height, course[index].hole);
    rows.obstacleX[lane] = xpos != nullptr ? *xpos : obstacle.xpos;
    rows.lowerTop[lane] = obstacle.ypos;
    rows.lowerEnd[lane] = obstacle.ypos + obstacle.height;
    rows.upperEnd[lane] = obstacle.ypos - obstacle.hole;
}

// Moves lane `from`'s ball to lane `to`, whose ball has left.
void moveLane(LaneRows& rows, std::size_t from, std::size_t to) {
    rows.ypos[to] = rows.ypos[from];
    rows.yvel[to] = rows.yvel[from];
    rows.obstacleX[to] = rows.obstacleX[from];
    rows.lowerTop[to] = rows.lowerTop[from];
    rows.lowerEnd[to] = rows.lowerEnd[from];
    rows.upperEnd[to] = rows.upperEnd[from];
    rows.frames[to] = rows.frames[from];
}

// The vectors of lanes a frame steps at a time: at most kBatchLaneStep
// lanes, so that the lanes stepped, a multiple of it, are whole vectors.
using Tag = hn::CappedTag<double, neat::kBatchLaneStep>;

// Lane i of `mask` as bit i.
template <class D, class M>
HWY_INLINE unsigned laneBits(D d, M mask) {
    std::uint8_t bytes[8] = {};
    hn::StoreMaskBits(d, mask, bytes);
    return bytes[0] & ((1u << hn::Lanes(d)) - 1);
}

// The game's numbers and the frame cap, as doubles. Every quantity below is
// a whole number or a ball's position, so the arithmetic on doubles is that
// of Ball, Obstacle and sensorValues exactly.
struct Field {
    double ballX = playfield::BALL_X;
    double radius = playfield::BALL_RADIUS;
    double ballRight = playfield::BALL_X + playfield::BALL_RADIUS;
    double ballLeft = playfield::BALL_X - playfield::BALL_RADIUS;
    // GenerationWorld::walkObstacles' test for the obstacle still ahead.
    double passedAt = -(playfield::BALL_RADIUS + playfield::OBSTACLE_WIDTH);
    double obstacleWidth = playfield::OBSTACLE_WIDTH;
    double velocity = playfield::OBSTACLE_VELOCITY;
    double bottom = playfield::BALL_BOTTOM_LIMIT;
    double height = playfield::GAME_HEIGHT;
    double spacing = playfield::OBSTACLE_SPACE_BETWEEN;
    double gravity = playfield::GRAVITY;
    double jumpSpeed = playfield::JUMP_SPEED;
    double threshold = JUMP_THRESHOLD;
};

// The first part of a frame for the lanes [at, at + Lanes): the obstacles
// move; a ball whose obstacle has passed it is tested against the next one,
// which follows the passed one at the obstacles' spacing
// (GenerationWorld::walkObstacles); then the balls are tested
// (Ball::collide, Ball::out_of_screen) and their sensor values
// (sensorValues) written into the batch's input rows. Adds the lanes whose
// obstacle passed them and those whose ball left to the bit masks.
HWY_INLINE void frameStart(LaneRows& rows, std::size_t at, const Field& f, double* const* in,
                           unsigned& passedMask, unsigned& goneMask) {
    const Tag d;
    const hn::RebindToSigned<Tag> di;
    hn::Store(hn::Add(hn::Load(di, rows.frames + at), hn::Set(di, 1)), di, rows.frames + at);
    const auto obstacleX = hn::Sub(hn::Load(d, rows.obstacleX + at), hn::Set(d, f.velocity));
    hn::Store(obstacleX, d, rows.obstacleX + at);
    const auto passed = hn::Le(hn::Sub(obstacleX, hn::Set(d, f.ballX)), hn::Set(d, f.passedAt));
    passedMask |= laneBits(d, passed) << at;

    const auto radius = hn::Set(d, f.radius);
    const auto zero = hn::Zero(d);
    const auto y = hn::Load(d, rows.ypos + at);
    const auto lowerTop = hn::Load(d, rows.lowerTop + at);
    const auto upperEnd = hn::Load(d, rows.upperEnd + at);
    const auto ballBottom = hn::Add(y, radius);
    const auto ballTop = hn::Sub(y, radius);
    const auto colX =
        hn::And(hn::Ge(hn::Set(d, f.ballRight), obstacleX),
                hn::Ge(hn::Add(obstacleX, hn::Set(d, f.obstacleWidth)), hn::Set(d, f.ballLeft)));
    const auto colY =
        hn::And(hn::Ge(ballBottom, lowerTop), hn::Ge(hn::Load(d, rows.lowerEnd + at), ballTop));
    const auto colY2 = hn::And(hn::Ge(ballBottom, zero), hn::Ge(upperEnd, ballTop));
    const auto out = hn::Or(hn::Le(y, zero), hn::Ge(y, hn::Set(d, f.bottom)));
    const auto gone = hn::Or(hn::And(colX, hn::Or(colY, colY2)), out);
    goneMask |= laneBits(d, gone) << at;

    const auto spacing = hn::Set(d, f.spacing);
    hn::Store(hn::Div(y, hn::Set(d, f.height)), d, in[0] + at);
    hn::Store(hn::Div(hn::Sub(obstacleX, hn::Set(d, f.ballRight)), spacing), d, in[1] + at);
    hn::Store(hn::Div(hn::Sub(lowerTop, ballBottom), spacing), d, in[2] + at);
    hn::Store(hn::Div(hn::Sub(upperEnd, ballTop), spacing), d, in[3] + at);
}

// The rest of the frame for the lanes [at, at + Lanes): Ball::jump where
// the network's first output asks for it, and Ball::update. Returns the
// lanes that have played the frame cap, as a bit mask.
HWY_INLINE unsigned frameEnd(LaneRows& rows, std::size_t at, const Field& f, std::int64_t cap,
                             const double* output) {
    const Tag d;
    const hn::RebindToSigned<Tag> di;
    const auto jump = hn::Gt(hn::Load(d, output + at), hn::Set(d, f.threshold));
    const auto speed =
        hn::Add(hn::IfThenElse(jump, hn::Set(d, f.jumpSpeed), hn::Load(d, rows.yvel + at)),
                hn::Set(d, f.gravity));
    const auto zero = hn::Zero(d);
    const auto bottom = hn::Set(d, f.bottom);
    auto moved = hn::Add(hn::Load(d, rows.ypos + at), speed);
    moved = hn::IfThenElse(hn::Lt(moved, zero), zero, moved);
    moved = hn::IfThenElse(hn::Ge(moved, bottom), bottom, moved);
    hn::Store(speed, d, rows.yvel + at);
    hn::Store(moved, d, rows.ypos + at);
    const auto capped = hn::Eq(hn::Load(di, rows.frames + at), hn::Set(di, cap));
    return laneBits(di, capped) << at;
}

}  // namespace

void PlayLanes(const std::vector<LanePlay>& plays, PlayQueue& queue, long maxFrames) {
    static_assert(kLanes <= 32, "lanes are kept as bits of an unsigned");
    const Tag d;
    const std::size_t step = hn::Lanes(d);
    const Field field;
    neat::NetworkBatch batch(*plays.front().plan);
    LaneRows rows{};
    const LanePlay* playOf[kLanes] = {};
    std::size_t obstacleOf[kLanes] = {};
    unsigned busy = 0;
    // A lane's play ends with the frames it counted: the frame its ball
    // left in, or the cap.
    const auto finish = [&](unsigned lanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            if ((lanes & (1u << lane)) != 0) {
                *playOf[lane]->frames = static_cast<long>(rows.frames[lane]);
            }
        }
        busy &= ~lanes;
    };
    static_assert(SENSOR_COUNT == 4, "the frame writes four sensor rows");
    double* const in[SENSOR_COUNT] = {batch.inputRow(0), batch.inputRow(1), batch.inputRow(2),
                                      batch.inputRow(3)};
    const double* const output = batch.outputRow(0);
    const std::int64_t cap = maxFrames;

    // Lanes [0, active) are stepped. Once the queue has run dry, the balls
    // still playing are gathered into the first lanes and only those are
    // stepped: the last long plays of a generation would otherwise keep
    // paying for every lane.
    std::size_t active = kLanes;
    bool dry = false;
    for (;;) {
        if (!dry && busy != (1u << kLanes) - 1) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                std::size_t index = 0;
                if ((busy & (1u << lane)) != 0) {
                    continue;
                }
                // Asked once it is empty, the queue is not asked again: its
                // counter is shared with the other threads' lanes.
                if (!queue.take(index)) {
                    dry = true;
                    break;
                }
                const LanePlay& play = plays[index];
                playOf[lane] = &play;
                batch.load(lane, *play.plan);
                rows.ypos[lane] = playfield::BALL_START_Y;
                rows.yvel[lane] = playfield::BALL_START_SPEED;
                rows.frames[lane] = 0;
                obstacleOf[lane] = 0;
                placeObstacle(rows, lane, *play.course, 0, nullptr);
                busy |= 1u << lane;
            }
        }
        if (busy == 0) {
            return;
        }
        if (dry && active > neat::kBatchLaneStep &&
            static_cast<std::size_t>(__builtin_popcount(busy)) <= neat::kBatchLaneStep) {
            // Every ball beyond the first lanes goes to a free one among them.
            constexpr unsigned kFirst = (1u << neat::kBatchLaneStep) - 1;
            for (std::size_t from = neat::kBatchLaneStep; from < active; ++from) {
                if ((busy & (1u << from)) == 0) {
                    continue;
                }
                const auto to = static_cast<std::size_t>(__builtin_ctz(~busy & kFirst));
                moveLane(rows, from, to);
                playOf[to] = playOf[from];
                obstacleOf[to] = obstacleOf[from];
                batch.load(to, *playOf[to]->plan);
                busy = (busy & ~(1u << from)) | (1u << to);
            }
            active = neat::kBatchLaneStep;
        }

        unsigned passed = 0;
        unsigned gone = 0;
        for (std::size_t at = 0; at < active; at += step) {
            frameStart(rows, at, field, in, passed, gone);
        }
        if ((passed & busy) != 0) {
            // Rare: once in FRAMES_BETWEEN_OBSTACLES frames a lane. The
            // lanes concerned are tested and fed again with their new
            // obstacle.
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                if ((passed & busy & (1u << lane)) != 0) {
                    const double xpos = rows.obstacleX[lane] + playfield::OBSTACLE_SPACE_BETWEEN;
                    placeObstacle(rows, lane, *playOf[lane]->course, ++obstacleOf[lane], &xpos);
                }
            }
            const unsigned vectorLanes = (1u << step) - 1;
            for (std::size_t at = 0; at < active; at += step) {
                if (((passed & busy) >> at & vectorLanes) != 0) {
                    // Undo the frame's count and move, then play it again.
                    for (std::size_t lane = at; lane < at + step; ++lane) {
                        --rows.frames[lane];
                        rows.obstacleX[lane] += playfield::OBSTACLE_VELOCITY;
                    }
                    unsigned ignored = 0;
                    gone &= ~(vectorLanes << at);
                    frameStart(rows, at, field, in, ignored, gone);
                }
            }
        }
        if ((gone &= busy) != 0) {
            finish(gone);
        }
        batch.evaluate(active);
        unsigned capped = 0;
        for (std::size_t at = 0; at < active; at += step) {
            capped |= frameEnd(rows, at, field, cap, output);
        }
        if ((capped & busy) != 0) {
            finish(capped & busy);
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace game
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace game {

HWY_EXPORT(PlayLanes);

bool canPlayInLanes(const neat::NetworkPlan& plan) {
    return plan.numInputs == SENSOR_COUNT && neat::NetworkBatch::canBatch(plan);
}

void playInLanes(const std::vector<LanePlay>& plays, PlayQueue& queue, long maxFrames) {
    if (plays.empty()) {
        return;
    }
    HWY_DYNAMIC_DISPATCH(PlayLanes)(plays, queue, maxFrames);
}

std::vector<double> fitnessOfFrames(const std::vector<long>& frames) {
    // The running sum of every frame count up to the longest play, kept by
    // the thread from one call to the next: one generation after another
    // asks for the same counts.
    thread_local std::vector<double> credit{0.0};
    const long longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    for (auto counted = static_cast<long>(credit.size()) - 1; counted < longest; ++counted) {
        credit.push_back(credit.back() + FITNESS_PER_FRAME);
    }
    std::vector<double> fitness(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        fitness[i] = frames[i] > 0 ? credit[static_cast<std::size_t>(frames[i])] : 0.0;
    }
    return fitness;
}

}  // namespace game

#endif  // HWY_ONCE
