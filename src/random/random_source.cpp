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

double RandomSource::uniformReal() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

double RandomSource::gaussian(double mean, double stdev) {
    if (stdev <= 0.0) {
        return mean;
    }
    return std::normal_distribution<double>(mean, stdev)(engine_);
}

bool RandomSource::chance(double probability) {
    if (probability <= 0.0) {
        return false;
    }
    if (probability >= 1.0) {
        return true;
    }
    return uniformReal() < probability;
}
