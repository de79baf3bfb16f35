#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace neat {

// Two doubles side by side, evaluated lane by lane with the very operations of
// the scalar code, so each lane's result is bit for bit the scalar result.
// SSE2 and NEON hold one in a register.
using Double2 = double __attribute__((vector_size(16)));
using Bits2 = std::uint64_t __attribute__((vector_size(16)));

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

inline double exp2Fractions(std::uint64_t index) {
    return kExp2Fractions[index];
}
inline Double2 exp2Fractions(Bits2 index) {
    return Double2{kExp2Fractions[index[0]], kExp2Fractions[index[1]]};
}

// x = (k/128) ln 2 + r with |r| <= ln 2 / 256, so exp(x) = 2^(k div 128) *
// 2^((k mod 128)/128) * exp(r): a power of two, a table entry and a short
// polynomial whose truncation error (r^6/720 < 6e-19) lies far below an ulp.
// Written once for doubles and for pairs of them.
template <class Real, class Bits>
inline Real fastExpOf(Real x) {
    constexpr double kScaledInvLn2 = 0x1.71547652b82fep+7;  // 128 / ln 2
    // ln 2 / 128 split so that k * kLn2High is exact for every |k| < 2^24.
    constexpr double kLn2High = 0x1.62e42ff000000p-8;
    constexpr double kLn2Low = -0x1.718432a1b0e26p-42;
    // Adding 1.5 * 2^52 rounds to an integer held in the low mantissa bits.
    constexpr double kRoundShift = 0x1.8p52;
    constexpr std::uint64_t kOneBits = 0x3ff0000000000000ULL;
    constexpr std::uint64_t kIndexMask = kTableSize - 1;

    const Real shifted = x * kScaledInvLn2 + kRoundShift;
    Bits kBits;
    std::memcpy(&kBits, &shifted, sizeof kBits);
    const Real k = shifted - kRoundShift;
    const Real r = (x - k * kLn2High) - k * kLn2Low;
    const Bits index = kBits & kIndexMask;
    // (k - index) / 128 is the power of two; shifted into the exponent field.
    // Applied by a multiplication, not by adding to the result's bits, so that
    // a NaN stays NaN whatever its payload.
    const Bits scaleBits = ((kBits - index) << (52 - kTableBits)) + kOneBits;
    Real scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const Real r2 = r * r;
    const Real expm1R = r + r2 * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120))));
    const Real table = exp2Fractions(index);
    return (table + table * expm1R) * scale;
}

}  // namespace fast_exp_detail

// exp(x) for |x| <= 700, within 1 ulp of the C library's exp (a test sweeps
// the range), exactly 1 at 0, NaN for NaN. Several times cheaper than std::exp
// because it skips the checks for overflow, underflow and subnormal results:
// the one caller, the sigmoid, clamps its argument to +-294.
inline double fastExp(double x) {
    return fast_exp_detail::fastExpOf<double, std::uint64_t>(x);
}

// fastExp of each lane.
inline Double2 fastExp(Double2 x) {
    return fast_exp_detail::fastExpOf<Double2, Bits2>(x);
}

}  // namespace neat
