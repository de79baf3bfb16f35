#include "game/lane_play.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/play_rules.h"
#include "neat/network/network_batch.h"
#include "playfield/ball.h"
#include "playfield/constants.h"
#include "playfield/obstacle.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
namespace game {

#define LANE_PLAY_X86 1
#else
#define LANE_PLAY_X86 0
#endif

namespace {

constexpr std::size_t kLanes = neat::kBatchLanes;
constexpr std::size_t kSensors = 4;

}  // namespace

bool playableInLanes(const neat::NetworkPlan& plan) {
    return plan.numInputs == kSensors && neat::NetworkBatch::canBatch(plan);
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

#if LANE_PLAY_X86

bool lanePlaySupported() {
    return neat::batchPathSupported(neat::BatchPath::Avx2);
}

namespace {

// The game's numbers as doubles, taken from the objects that define them;
// every quantity below is a whole number or a ball's position, so the
// arithmetic on doubles is that of Ball, Obstacle and sensorValues exactly.
struct Field {
    double ballX;
    double ballRadius;
    double startY;
    double startSpeed;
    double gravity;
    double jumpSpeed;
    double bottomLimit;  // Ball::update's and Ball::out_of_screen's
    double height;       // sensorValues' scale of the ball's height
    double spacing;      // sensorValues' scale of the distances
};

Field gameField() {
    const playfield::Ball fresh;
    playfield::Ball jumped;
    jumped.jump();
    return Field{
        static_cast<double>(fresh.xpos),
        static_cast<double>(fresh.radius),
        fresh.ypos,
        fresh.yvel,
        fresh.gravity,
        jumped.yvel,
        static_cast<double>(playfield::GAME_HEIGHT - fresh.radius - playfield::FLOOR_BAND_HEIGHT),
        static_cast<double>(playfield::GAME_HEIGHT),
        static_cast<double>(playfield::OBSTACLE_SPACE_BETWEEN)};
}

#define LANE_AVX2 __attribute__((target("avx2")))

// The state of every lane, a row of kLanes per quantity, so that one vector
// load serves all lanes.
struct alignas(64) LaneRows {
    double ypos[kLanes];
    double yvel[kLanes];
    // The obstacle each ball is tested against: its left edge, its width,
    // the top of the lower pipe, the lower pipe's bottom row counted as
    // Ball::collide does (ypos + height), and the upper pipe's lower end.
    double obstacleX[kLanes];
    double obstacleWidth[kLanes];
    double lowerTop[kLanes];
    double lowerEnd[kLanes];
    double upperEnd[kLanes];
    double velocity[kLanes];
    long long frames[kLanes];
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
    rows.obstacleWidth[lane] = obstacle.width;
    rows.lowerTop[lane] = obstacle.ypos;
    rows.lowerEnd[lane] = obstacle.ypos + obstacle.height;
    rows.upperEnd[lane] = obstacle.ypos - obstacle.hole;
    rows.velocity[lane] = obstacle.velocity;
}

// Moves lane `from`'s ball to lane `to`, whose ball has left.
void moveLane(LaneRows& rows, std::size_t from, std::size_t to) {
    rows.ypos[to] = rows.ypos[from];
    rows.yvel[to] = rows.yvel[from];
    rows.obstacleX[to] = rows.obstacleX[from];
    rows.obstacleWidth[to] = rows.obstacleWidth[from];
    rows.lowerTop[to] = rows.lowerTop[from];
    rows.lowerEnd[to] = rows.lowerEnd[from];
    rows.upperEnd[to] = rows.upperEnd[from];
    rows.velocity[to] = rows.velocity[from];
    rows.frames[to] = rows.frames[from];
}

// The constants of the frame, in registers.
struct FrameConstants {
    __m256d ballX;
    __m256d radius;
    __m256d ballRight;
    __m256d ballLeft;
    __m256d zero;
    __m256d bottom;
    __m256d height;
    __m256d spacing;
    __m256d gravity;
    __m256d jumpSpeed;
    __m256d threshold;
    __m256i one;
    __m256i cap;
};

// The lanes of one register: part p of the rows holds lanes [4p, 4p + 4).
constexpr std::size_t kRegisterLanes = 4;

// The first part of a frame for one register of lanes: the obstacles move; a
// ball whose obstacle has passed it is tested against the next one, which
// follows the passed one at the obstacles' spacing
// (GenerationWorld::walkObstacles); then the balls are tested
// (Ball::collide, Ball::out_of_screen) and their sensor values
// (sensorValues) written into the batch's input rows. Returns the lanes
// whose obstacle passed them and those whose ball left, as bit masks.
LANE_AVX2 inline __attribute__((always_inline)) void frameStart(LaneRows& rows, std::size_t part,
                                                                const FrameConstants& k,
                                                                double* const* in,
                                                                unsigned& passedMask,
                                                                unsigned& goneMask) {
    const std::size_t at = part * kRegisterLanes;
    __m256i* const framesAt = reinterpret_cast<__m256i*>(rows.frames + at);
    _mm256_store_si256(framesAt, _mm256_add_epi64(_mm256_load_si256(framesAt), k.one));
    const __m256d obstacleX =
        _mm256_sub_pd(_mm256_load_pd(rows.obstacleX + at), _mm256_load_pd(rows.velocity + at));
    _mm256_store_pd(rows.obstacleX + at, obstacleX);
    const __m256d width = _mm256_load_pd(rows.obstacleWidth + at);
    const __m256d passed =
        _mm256_cmp_pd(_mm256_sub_pd(obstacleX, k.ballX),
                      _mm256_sub_pd(k.zero, _mm256_add_pd(k.radius, width)), _CMP_LE_OQ);
    passedMask |= static_cast<unsigned>(_mm256_movemask_pd(passed)) << at;

    const __m256d y = _mm256_load_pd(rows.ypos + at);
    const __m256d lowerTop = _mm256_load_pd(rows.lowerTop + at);
    const __m256d upperEnd = _mm256_load_pd(rows.upperEnd + at);
    const __m256d ballBottom = _mm256_add_pd(y, k.radius);
    const __m256d ballTop = _mm256_sub_pd(y, k.radius);
    const __m256d colX =
        _mm256_and_pd(_mm256_cmp_pd(k.ballRight, obstacleX, _CMP_GE_OQ),
                      _mm256_cmp_pd(_mm256_add_pd(obstacleX, width), k.ballLeft, _CMP_GE_OQ));
    const __m256d colY =
        _mm256_and_pd(_mm256_cmp_pd(ballBottom, lowerTop, _CMP_GE_OQ),
                      _mm256_cmp_pd(_mm256_load_pd(rows.lowerEnd + at), ballTop, _CMP_GE_OQ));
    const __m256d colY2 = _mm256_and_pd(_mm256_cmp_pd(ballBottom, k.zero, _CMP_GE_OQ),
                                        _mm256_cmp_pd(upperEnd, ballTop, _CMP_GE_OQ));
    const __m256d out =
        _mm256_or_pd(_mm256_cmp_pd(y, k.zero, _CMP_LE_OQ), _mm256_cmp_pd(y, k.bottom, _CMP_GE_OQ));
    const __m256d gone = _mm256_or_pd(_mm256_and_pd(colX, _mm256_or_pd(colY, colY2)), out);
    goneMask |= static_cast<unsigned>(_mm256_movemask_pd(gone)) << at;

    _mm256_store_pd(in[0] + at, _mm256_div_pd(y, k.height));
    _mm256_store_pd(in[1] + at, _mm256_div_pd(_mm256_sub_pd(obstacleX, k.ballRight), k.spacing));
    _mm256_store_pd(in[2] + at, _mm256_div_pd(_mm256_sub_pd(lowerTop, ballBottom), k.spacing));
    _mm256_store_pd(in[3] + at, _mm256_div_pd(_mm256_sub_pd(upperEnd, ballTop), k.spacing));
}

// The rest of the frame for one register of lanes: Ball::jump where the network's first
// output asks for it, and Ball::update. Returns the lanes that have played
// the frame cap, as a bit mask.
LANE_AVX2 inline __attribute__((always_inline)) unsigned frameEnd(LaneRows& rows, std::size_t part,
                                                                  const FrameConstants& k,
                                                                  const double* output) {
    const std::size_t at = part * kRegisterLanes;
    const __m256d jump = _mm256_cmp_pd(_mm256_load_pd(output + at), k.threshold, _CMP_GT_OQ);
    const __m256d speed = _mm256_add_pd(
        _mm256_blendv_pd(_mm256_load_pd(rows.yvel + at), k.jumpSpeed, jump), k.gravity);
    __m256d moved = _mm256_add_pd(_mm256_load_pd(rows.ypos + at), speed);
    moved = _mm256_blendv_pd(moved, k.zero, _mm256_cmp_pd(moved, k.zero, _CMP_LT_OQ));
    moved = _mm256_blendv_pd(moved, k.bottom, _mm256_cmp_pd(moved, k.bottom, _CMP_GE_OQ));
    _mm256_store_pd(rows.yvel + at, speed);
    _mm256_store_pd(rows.ypos + at, moved);
    const __m256i frames = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows.frames + at));
    return static_cast<unsigned>(
               _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(frames, k.cap))))
           << at;
}

LANE_AVX2 void playLanesAvx2(const std::vector<LanePlay>& plays, PlayQueue& queue, long maxFrames,
                             neat::BatchPath path) {
    const Field field = gameField();
    neat::NetworkBatch batch(*plays.front().plan, path);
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

    const FrameConstants k{_mm256_set1_pd(field.ballX),
                           _mm256_set1_pd(field.ballRadius),
                           _mm256_set1_pd(field.ballX + field.ballRadius),
                           _mm256_set1_pd(field.ballX - field.ballRadius),
                           _mm256_setzero_pd(),
                           _mm256_set1_pd(field.bottomLimit),
                           _mm256_set1_pd(field.height),
                           _mm256_set1_pd(field.spacing),
                           _mm256_set1_pd(field.gravity),
                           _mm256_set1_pd(field.jumpSpeed),
                           _mm256_set1_pd(JUMP_THRESHOLD),
                           _mm256_set1_epi64x(1),
                           _mm256_set1_epi64x(maxFrames)};
    double* const in[kSensors] = {batch.inputRow(0), batch.inputRow(1), batch.inputRow(2),
                                  batch.inputRow(3)};
    const double* const output = batch.outputRow(0);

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
                rows.ypos[lane] = field.startY;
                rows.yvel[lane] = field.startSpeed;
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
        const std::size_t parts = active / kRegisterLanes;

        unsigned passed = 0;
        unsigned gone = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            frameStart(rows, part, k, in, passed, gone);
        }
        if ((passed & busy) != 0) {
            // Rare: once in 150 frames a lane. The lanes concerned are
            // tested and fed again with their new obstacle.
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                if ((passed & busy & (1u << lane)) != 0) {
                    const double xpos = rows.obstacleX[lane] + playfield::OBSTACLE_SPACE_BETWEEN;
                    placeObstacle(rows, lane, *playOf[lane]->course, ++obstacleOf[lane], &xpos);
                }
            }
            for (std::size_t part = 0; part < parts; ++part) {
                if (((passed & busy) >> (part * kRegisterLanes) & 0xfu) != 0) {
                    // Undo the frame's count and move, then play it again.
                    const std::size_t at = part * kRegisterLanes;
                    for (std::size_t lane = at; lane < at + kRegisterLanes; ++lane) {
                        --rows.frames[lane];
                        rows.obstacleX[lane] += rows.velocity[lane];
                    }
                    unsigned ignored = 0;
                    gone &= ~(0xfu << at);
                    frameStart(rows, part, k, in, ignored, gone);
                }
            }
        }
        if ((gone &= busy) != 0) {
            finish(gone);
        }
        batch.evaluate(active);
        unsigned capped = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            capped |= frameEnd(rows, part, k, output);
        }
        if ((capped & busy) != 0) {
            finish(capped & busy);
        }
    }
}

}  // namespace

void playInLanes(const std::vector<LanePlay>& plays, PlayQueue& queue, long maxFrames,
                 neat::BatchPath path) {
    if (!lanePlaySupported()) {
        throw std::logic_error("playInLanes: this processor has no AVX2");
    }
    if (plays.empty()) {
        return;
    }
    playLanesAvx2(plays, queue, maxFrames, path);
}

#else

bool lanePlaySupported() {
    return false;
}

void playInLanes(const std::vector<LanePlay>&, PlayQueue&, long, neat::BatchPath) {
    throw std::logic_error("playInLanes: lanes need an x86-64 processor with AVX2");
}

#endif

}  // namespace game
