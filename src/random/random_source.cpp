#include "random/random_source.h"

namespace {

std::uint64_t unpredictableSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

RandomSource::RandomSource() : engine_(unpredictableSeed()) {}

RandomSource::RandomSource(std::uint64_t seed) : engine_(seed) {}

int RandomSource::uniformInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(engine_);
}

double RandomSource::gaussian(double mean, double stdev) {
    if (stdev <= 0.0) {
        return mean;
    }
    return std::normal_distribution<double>(mean, stdev)(engine_);
}
