#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

// The one kind of random source in the system. Every draw goes through an
// instance of this class, so a test or benchmark fixes a run by giving a seed,
// while the program seeds it unpredictably.
// It stays at global scope: a namespace named for this folder would clash
// with the C library's random(), which <cstdlib> declares.
class RandomSource {
  public:
    // Seeded from the operating system's entropy source: runs do not repeat.
    RandomSource();
    explicit RandomSource(std::uint64_t seed);

    // A whole number drawn uniformly from [low, high], both included.
    int uniformInt(int low, int high);
    // A double drawn uniformly from [0, 1): the value that
    // std::uniform_real_distribution<double>(0, 1) gives for the same draw of
    // the engine, bit for bit, so that a seed keeps its runs.
    double uniformReal() { return unitInterval(engine_()); }
    // A normally distributed double.
    double gaussian(double mean, double stdev);
    // True with probability `probability` (values outside [0, 1] saturate).
    // Breeding a generation asks this tens of thousands of times, so it is
    // inline and skips the draw when the answer is certain.
    bool chance(double probability) {
        if (probability <= 0.0) {
            return false;
        }
        if (probability >= 1.0) {
            return true;
        }
        return uniformReal() < probability;
    }

    // What std::uniform_real_distribution<double>(0, 1) makes of one draw of
    // a 64-bit engine: the draw scaled by 2^-64 (exact, after rounding the
    // draw to a double), and the largest double below 1 in place of a draw
    // that rounds up to 2^64.
    static double unitInterval(std::uint64_t draw) {
        const double scaled = static_cast<double>(draw) * 0x1p-64;
        return scaled < 1.0 ? scaled : 0x1.fffffffffffffp-1;
    }

    // The engine's whole state as text: its state words and its position
    // among them, in decimal, separated by single spaces. setStateText()
    // takes it back; a source given the text of another draws what that one
    // would have drawn from then on.
    std::string stateText() const;
    // Takes up a state written by stateText(). Returns false, and leaves the
    // source as it was, for any other text.
    bool setStateText(std::string_view text);

    std::mt19937_64& engine() { return engine_; }
    const std::mt19937_64& engine() const { return engine_; }

  private:
    std::mt19937_64 engine_;
};
