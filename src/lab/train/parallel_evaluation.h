#pragma once

#include <vector>

#include "game/course.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"

// How evaluateOnCourses plays: in lanes wherever the processor and the
// networks allow (Fastest), or every play alone as the window's world does
// (Alone). Both give the same fitness to the bit; tests compare them.
enum class EvaluationPath { Fastest, Alone };

// Scores a generation on every core: each genome plays each course alone,
// to at most `maxFrames` frames, and its fitness is the sum of its courses'
// fitness, added in course order. Genomes share nothing but the read-only
// courses and configuration, so the fitness does not depend on the number
// of threads. Returns the frames played by all genomes together; with
// `playFrames`, also what each play lasted there, genome g's play of course
// c at [g * courses.size() + c].
//
// Genomes whose networks share one shape play in lanes, sixteen plays at once
// (lane_play.h), when the processor has AVX2; a shape with too few plays to
// fill the lanes shares them with near kin padded to one shape, or else plays
// in lanes of its own. Only networks the lanes cannot take play alone.
long long evaluateOnCourses(const neat::GenomeList& genomes, const neat::Config& config,
                            const std::vector<Course>& courses, long maxFrames,
                            EvaluationPath path = EvaluationPath::Fastest,
                            std::vector<long>* playFrames = nullptr);
