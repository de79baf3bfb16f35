#include <gtest/gtest.h>

#include <cmath>

#include "cart_poles.h"

// The numbers of the standard set-up held against literals: friction's signs
// and sizes through the energy it takes out, the failure bound in degrees.
namespace {

using cart_poles::State;

// How fast the energy of cart and poles changes while the state moves at
// `rate`, by the chain rule on
//   E = 1/2 M v^2 + sum over poles of
//       1/2 m (v^2 + 2 v l w cos a + 4/3 l^2 w^2) + m g l cos a
// (a rod of half-length l hinged at its end on a cart moving at v): no
// equation of motion enters, only the state and its rate.
double energyRate(const State& s, const State& rate) {
    const cart_poles::Physics p;
    auto pole = [&](double angle, double speed, double acceleration, double mass,
                    double halfLength) {
        const double v = s.xSpeed;
        const double dv = rate.xSpeed;
        return mass *
               (v * dv +
                halfLength * (dv * speed * std::cos(angle) + v * acceleration * std::cos(angle) -
                              v * speed * speed * std::sin(angle)) +
                4.0 / 3.0 * halfLength * halfLength * speed * acceleration -
                p.gravity * halfLength * speed * std::sin(angle));
    };
    return p.cartMass * s.xSpeed * rate.xSpeed +
           pole(s.longAngle, s.longSpeed, rate.longSpeed, p.longMass, p.longHalfLength) +
           pole(s.shortAngle, s.shortSpeed, rate.shortSpeed, p.shortMass, p.shortHalfLength);
}

// The force does work F v; the track's friction, 0.0005 N against the cart's
// motion, takes 0.0005 |v|; each hinge's friction, a torque of 0.000002 w
// against the pole's turning, takes 0.000002 w^2. Nothing else gains or
// loses energy, so the rate is exact up to rounding, and a friction term
// with the wrong sign or size is off by at least 0.000002 w^2.
TEST(CartPolesFriction, EnergyChangesByTheForcesWorkLessWhatFrictionTakes) {
    struct Case {
        const char* what;
        State state;
        double force;
        double expectedRate;
    };
    const Case cases[] = {
        {"cart sliding right, poles upright and still",
         {0.0, 1.5, 0.0, 0.0, 0.0, 0.0},
         0.0,
         -0.0005 * 1.5},
        {"cart sliding left, poles leaning and still",
         {0.3, -0.8, 0.1, 0.0, -0.05, 0.0},
         0.0,
         -0.0005 * 0.8},
        {"cart still, both poles swinging",
         {0.0, 0.0, 0.2, 1.5, -0.1, -4.0},
         0.0,
         -0.000002 * (1.5 * 1.5 + 4.0 * 4.0)},
        {"only the long pole swinging",
         {0.0, 0.0, -0.3, 2.5, 0.0, 0.0},
         0.0,
         -0.000002 * 2.5 * 2.5},
        {"only the short pole swinging",
         {0.0, 0.0, 0.0, 0.0, 0.3, 6.0},
         0.0,
         -0.000002 * 6.0 * 6.0},
        {"everything moving, pushed right",
         {-1.0, 0.6, -0.3, -2.0, 0.4, 6.0},
         7.0,
         7.0 * 0.6 - 0.0005 * 0.6 - 0.000002 * (2.0 * 2.0 + 6.0 * 6.0)},
        {"everything moving, pushed against the motion",
         {1.0, -0.6, 0.3, 2.0, -0.4, -6.0},
         3.0,
         3.0 * -0.6 - 0.0005 * 0.6 - 0.000002 * (2.0 * 2.0 + 6.0 * 6.0)},
    };
    for (const Case& c : cases) {
        const State rate = cart_poles::derivative(c.state, c.force);
        // Rounding leaves about 1e-15; the smallest friction term here is
        // 4.5e-6, so this bound pins each constant to a millionth of itself.
        EXPECT_NEAR(energyRate(c.state, rate), c.expectedRate, 1e-11) << c.what;
    }
}

// A failure angle written as a literal number of degrees, so that the bound
// is pinned even if the constant that the code compares against changes.
double degrees(double value) {
    return value * 3.14159265358979323846 / 180.0;
}

TEST(CartPolesFailure, BoundsAreTheTracksEndsAnd36Degrees) {
    struct Case {
        State state;
        bool failed;
    };
    const Case cases[] = {
        {{0, 0, degrees(12.5), 0, 0, 0}, false},
        {{0, 0, degrees(35.9), 0, 0, 0}, false},
        {{0, 0, degrees(36.0), 0, 0, 0}, false},
        {{0, 0, degrees(-36.0), 0, 0, 0}, false},
        {{0, 0, degrees(36.01), 0, 0, 0}, true},
        {{0, 0, degrees(-36.01), 0, 0, 0}, true},
        {{0, 0, 0, 0, degrees(-35.9), 0}, false},
        {{0, 0, 0, 0, degrees(36.0), 0}, false},
        {{0, 0, 0, 0, degrees(36.01), 0}, true},
        {{0, 0, 0, 0, degrees(-36.01), 0}, true},
        {{-2.4, 0, degrees(30), 0, degrees(-30), 0}, false},
        {{2.4001, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cart_poles::failed(c.state), c.failed)
            << "x " << c.state.x << ", long pole " << c.state.longAngle * 180.0 / 3.14159265358979
            << " degrees, short pole " << c.state.shortAngle * 180.0 / 3.14159265358979
            << " degrees";
    }
}

}  // namespace
