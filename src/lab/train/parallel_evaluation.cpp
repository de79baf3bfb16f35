#include "lab/train/parallel_evaluation.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstddef>

#include "game/play_alone.h"

long long evaluateOnCourses(const neat::GenomeList& genomes, const neat::Config& config,
                            const std::vector<Course>& courses, long maxFrames) {
    std::vector<long long> frames(genomes.size(), 0);
    // One genome per task: a genome that passes many pipes costs thousands of
    // times more than one that falls at once, so chunks would balance badly.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, genomes.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              neat::Genome& genome = *genomes[i].second;
                              double total = 0.0;
                              for (const Course& course : courses) {
                                  const CoursePlay play =
                                      playAlone(genome, config, course, maxFrames);
                                  total += play.fitness;
                                  frames[i] += play.frames;
                              }
                              genome.fitness = total;
                          }
                      });
    long long sum = 0;
    for (const long long f : frames) {
        sum += f;
    }
    return sum;
}
