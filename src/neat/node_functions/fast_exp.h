#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace neat {

namespace fast_exp_detail {

constexpr int kTableBits = 7;
constexpr int kTableSize = 1 << kTableBits;

// 2^(j/128) to double precision: the Taylor series of exp(j ln 2 / 128) summed
// in long double and rounded once, at compile time.
constexpr double exp2Fraction(int j) {
    const long double x = 0.693147180559945309417232121458176568L * j / kTableSize;
    long double term = 1.0L;
    long double sum = 1.0L;
    for (int n = 1; n < 30; ++n) {
        term = term * x / n;
        sum += term;
    }
    return static_cast<double>(sum);
}

constexpr std::array<double, kTableSize> makeExp2Fractions() {
    std::array<double, kTableSize> table{};
    for (int j = 0; j < kTableSize; ++j) {
        table[static_cast<std::size_t>(j)] = exp2Fraction(j);
    }
    return table;
}

inline constexpr std::array<double, kTableSize> kExp2Fractions = makeExp2Fractions();

// fastExp's constants, for fastExp and for its vector forms in the network's
// kernels, which must compute the same to the bit.
constexpr double kScaledInvLn2 = 0x1.71547652b82fep+7;  // 128 / ln 2
// ln 2 / 128 split so that k * kLn2High is exact for every |k| < 2^24.
constexpr double kLn2High = 0x1.62e42ff000000p-8;
constexpr double kLn2Low = -0x1.718432a1b0e26p-42;
// Adding 1.5 * 2^52 rounds to an integer held in the low mantissa bits.
constexpr double kRoundShift = 0x1.8p52;
constexpr std::uint64_t kOneBits = 0x3ff0000000000000ULL;

}  // namespace fast_exp_detail

// exp(x) for |x| <= 700, within 1 ulp of the C library's exp (a test sweeps
// the range), exactly 1 at 0, NaN for NaN. Several times cheaper than std::exp
// because it skips the checks for overflow, underflow and subnormal results:
// the one caller, the sigmoid, clamps its argument to +-294.
//
// x = (k/128) ln 2 + r with |r| <= ln 2 / 256, so exp(x) = 2^(k div 128) *
// 2^((k mod 128)/128) * exp(r): a power of two, a table entry and a short
// polynomial whose truncation error (r^6/720 < 6e-19) lies far below an ulp.
inline double fastExp(double x) {
    using fast_exp_detail::kExp2Fractions;
    using fast_exp_detail::kLn2High;
    using fast_exp_detail::kLn2Low;
    using fast_exp_detail::kOneBits;
    using fast_exp_detail::kRoundShift;
    using fast_exp_detail::kScaledInvLn2;
    using fast_exp_detail::kTableBits;
    using fast_exp_detail::kTableSize;

    const double shifted = x * kScaledInvLn2 + kRoundShift;
    std::uint64_t kBits;
    std::memcpy(&kBits, &shifted, sizeof kBits);
    const double k = shifted - kRoundShift;
    const double r = (x - k * kLn2High) - k * kLn2Low;
    const std::uint64_t index = kBits & (kTableSize - 1);
    // (k - index) / 128 is the power of two; shifted into the exponent field.
    // Applied by a multiplication, not by adding to the result's bits, so that
    // a NaN stays NaN whatever its payload.
    const std::uint64_t scaleBits = ((kBits - index) << (52 - kTableBits)) + kOneBits;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const double r2 = r * r;
    const double expm1R = r + r2 * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120))));
    const double table = kExp2Fractions[index];
    return (table + table * expm1R) * scale;
}

}  // namespace neat
