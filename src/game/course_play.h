#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "game/course.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome.h"
#include "neat/network/network_plan.h"
#include "random/random_source.h"

// Genomes played on courses on every core: a generation on its courses, or
// one genome on many. Every play is one ball alone on one course to a frame
// cap, and ends with exactly the frames playAlone gives it, whichever way it
// is played and on however many threads; the fitness of a genome is the sum
// of its courses' fitness, added in course order.
//
// Plays go into lanes (lane_play.h) wherever they can: sixteen
// balls at once, each on its own course, all steered by networks of one
// shape. How a generation is played, step by step: each genome's network is
// planned; genomes are grouped by the shape of their networks; a shape with
// too few plays to fill a batch looks for near kin to pad to one shape with
// (kin_groups.h); every group with enough plays goes into lanes, and only
// what the lanes cannot take plays alone; the threads then take plays from
// the groups in turn; last, the frames are credited as fitness.

namespace game {

// How a generation plays: in lanes wherever the networks allow (Fastest),
// or every play alone as the window's world does (Alone). Both give the same
// fitness to the bit; tests compare them.
enum class PlayPath { Fastest, Alone };

// The one rule for lanes or alone: `plays` plays of networks planned as
// `plan` go into lanes when the lanes take the network and there are at
// least this many plays. Fewer would step a batch of mostly idle lanes;
// even a batch a quarter full steps each network faster than stepping it
// alone.
constexpr std::size_t kMinLanePlays = 4;
bool shouldPlayInLanes(const neat::NetworkPlan& plan, std::size_t plays);

// Scores a generation: each genome plays each of `courses`, to at most
// `maxFrames` frames, and its fitness is the sum of its courses' fitness.
// Genomes share nothing but the read-only courses and configuration.
// Returns the frames played by all genomes together; with `playFrames`, also
// what each play lasted, genome g's play of course c at
// [g * courses.size() + c]. A course shorter than obstaclesForFrames(maxFrames)
// plays alone, and throws std::out_of_range as playAlone does when a ball
// outlasts it.
long long playGeneration(const neat::GenomeList& genomes, const neat::Config& config,
                         const std::vector<Course>& courses, long maxFrames,
                         PlayPath path = PlayPath::Fastest,
                         std::vector<long>* playFrames = nullptr);

// Scores a generation on `count` courses drawn one after the other from
// `courseRandom`, each to at most `maxFrames` frames: the fitness, to the
// bit, and the draws of playGeneration on the same courses drawn
// beforehand. The courses are drawn in rounds that take at most
// `roundBytes` together (one course a round when a single one is larger),
// so memory does not grow with the cap times the count; a course too large
// for the memory left throws std::bad_alloc as it is drawn. Returns the
// frames played by all genomes together.
long long playGenerationOnDrawnCourses(const neat::GenomeList& genomes, const neat::Config& config,
                                       RandomSource& courseRandom, int count, long maxFrames,
                                       std::size_t roundBytes = kCourseBytesAtOnce);

// Plays one genome on `count` courses starting at `courses`, each to at most
// `maxFrames` frames, and returns the frames each play lasted, in course
// order. Every course must hold obstaclesForFrames(maxFrames) obstacles.
std::vector<long> playGenomeOnCourses(const neat::Genome& genome, const neat::Config& config,
                                      const Course* courses, std::size_t count, long maxFrames);

// One genome and the courses it plays: `count` courses from `courses`.
struct GenomeOnCourses {
    const neat::Genome* genome;
    const Course* courses;
    std::size_t count;
};

// Plays each genome on its own courses, all of them together on every core,
// each genome in lanes of its own by the one rule (a batch of one genome's
// courses is a task, so that a few genomes fill the threads as well as
// many), each to at most `maxFrames` frames. Returns the frames of each
// entry's plays, in course order: the frames playGenomeOnCourses gives it
// alone. Every course must hold obstaclesForFrames(maxFrames) obstacles.
std::vector<std::vector<long>> playGenomesOnCourses(const std::vector<GenomeOnCourses>& plays,
                                                    const neat::Config& config, long maxFrames);

// Plays each of `genomes` on `count` courses of its own, drawn one after the
// other from `courseRandom` for the genomes in list order (the first genome's
// `count`, then the second's...): the courses and frames of playing
// playGenomeOnDrawnCourses for each genome in turn, played together. The
// courses are drawn in rounds that take at most `roundBytes` together (one
// course a round when a single one is larger).
std::vector<std::vector<long>> playGenomesOnDrawnCourses(
    const std::vector<const neat::Genome*>& genomes, const neat::Config& config,
    RandomSource& courseRandom, int count, long maxFrames,
    std::size_t roundBytes = kCourseBytesAtOnce);

// Plays one genome on `count` courses drawn one after the other from
// `courseRandom`, each to at most `maxFrames` frames, and returns the frames
// survived on each, in course order. The courses are drawn in rounds that
// take at most kCourseBytesAtOnce together, so memory does not grow with
// the count; `played`, when given, hears after each round how many courses
// are done.
std::vector<long> playGenomeOnDrawnCourses(const neat::Genome& genome, const neat::Config& config,
                                           RandomSource& courseRandom, int count, long maxFrames,
                                           const std::function<void(int done)>& played = {});

}  // namespace game
