/*
 * Draws numbers from one 64-bit Mersenne Twister and saves or restores its state as text. The
 * distributions are built anew for each draw, so they carry nothing over between calls and the
 * engine's state alone decides what follows.
 */
#include "random/random_source.h"

#include <charconv>
#include <sstream>
#include <system_error>

namespace {

std::uint64_t unpredictableSeed() {
    std::random_device device;
    // The device gives 32 bits a call; the cast comes before the shift so that the first draw
    // keeps its bits in the upper half.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

RandomSource::RandomSource() : engine_(unpredictableSeed()) {}

RandomSource::RandomSource(std::uint64_t seed) : engine_(seed) {}

int RandomSource::uniformInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(engine_);
}

double RandomSource::gaussian(double mean, double stdev) {
    // Returns without a draw, so the engine does not advance; std::normal_distribution requires a
    // positive deviation.
    if (stdev <= 0.0) {
        return mean;
    }
    return std::normal_distribution<double>(mean, stdev)(engine_);
}

std::string RandomSource::stateText() const {
    std::ostringstream out;
    out << engine_;
    return out.str();
}

bool RandomSource::setStateText(std::string_view text) {
    // The engine's own reader would take words with signs or of more than
    // 64 bits, and a position past its state; each word is checked first.
    constexpr std::size_t stateSize = std::mt19937_64::state_size;
    std::size_t words = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        if (at == text.size()) {
            break;
        }
        // Parsing into an unsigned type refuses a minus sign, and from_chars reports an overflow
        // past 64 bits.
        std::uint64_t word = 0;
        const auto parsed = std::from_chars(text.data() + at, text.data() + text.size(), word);
        if (parsed.ec != std::errc() ||
            (parsed.ptr != text.data() + text.size() && *parsed.ptr != ' ')) {
            return false;
        }
        at = static_cast<std::size_t>(parsed.ptr - text.data());
        ++words;
        // The last of the 313 words is the position, which may be 0 to 312.
        if (words > stateSize + 1 || (words == stateSize + 1 && word > stateSize)) {
            return false;
        }
    }
    if (words != stateSize + 1) {
        return false;
    }
    // Read into a separate engine, so a failure leaves engine_ untouched.
    std::mt19937_64 engine;
    std::istringstream in{std::string(text)};
    in >> engine;
    if (in.fail()) {
        return false;
    }
    engine_ = engine;
    return true;
}
