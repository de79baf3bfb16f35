#pragma once

#include <cstdint>
#include <random>

// The one kind of random source in the system. Every draw goes through an
// instance of this class, so a test or benchmark fixes a run by giving a seed,
// while the program seeds it unpredictably.
class RandomSource {
  public:
    // Seeded from the operating system's entropy source: runs do not repeat.
    RandomSource();
    explicit RandomSource(std::uint64_t seed);

    // A whole number drawn uniformly from [low, high], both included.
    int uniformInt(int low, int high);
    // A double drawn uniformly from [0, 1).
    double uniformReal();
    // A normally distributed double.
    double gaussian(double mean, double stdev);
    // True with probability `probability` (values outside [0, 1] saturate).
    bool chance(double probability);

    std::mt19937_64& engine() { return engine_; }
    const std::mt19937_64& engine() const { return engine_; }

  private:
    std::mt19937_64 engine_;
};
