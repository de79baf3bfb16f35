#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "cart_poles.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "pole_task.h"

namespace {

using cart_poles::State;

// Without friction and without a force nothing takes energy out of the
// system or pushes it sideways, so what the equations get wrong in a sign
// or a factor shows up as energy or horizontal momentum drifting.
double energy(const State& s, const cart_poles::Physics& p) {
    auto pole = [&](double angle, double speed, double mass, double halfLength) {
        const double kinetic =
            0.5 * mass *
            (s.xSpeed * s.xSpeed + 2.0 * s.xSpeed * halfLength * speed * std::cos(angle) +
             4.0 / 3.0 * halfLength * halfLength * speed * speed);
        return kinetic + mass * p.gravity * halfLength * std::cos(angle);
    };
    return 0.5 * p.cartMass * s.xSpeed * s.xSpeed +
           pole(s.longAngle, s.longSpeed, p.longMass, p.longHalfLength) +
           pole(s.shortAngle, s.shortSpeed, p.shortMass, p.shortHalfLength);
}

double momentum(const State& s, const cart_poles::Physics& p) {
    return p.cartMass * s.xSpeed +
           p.longMass * (s.xSpeed + p.longHalfLength * s.longSpeed * std::cos(s.longAngle)) +
           p.shortMass * (s.xSpeed + p.shortHalfLength * s.shortSpeed * std::cos(s.shortAngle));
}

cart_poles::Physics frictionless() {
    cart_poles::Physics physics;
    physics.cartFriction = 0.0;
    physics.hingeFriction = 0.0;
    return physics;
}

TEST(CartPoles, FrictionlessMotionKeepsEnergyAndMomentum) {
    const cart_poles::Physics physics = frictionless();
    const State starts[] = {
        {0.0, 0.0, 0.5, 0.0, -0.3, 0.0},
        {1.0, 0.7, -0.2, 1.5, 0.4, -3.0},
        {0.0, -1.0, 3.0, 0.0, 1.5, 2.0},
    };
    for (const State& start : starts) {
        State state = start;
        double swing = 0.0;
        for (int step = 0; step < 300; ++step) {  // 3 simulated seconds
            state = cart_poles::rungeKuttaStep(state, 0.0, cart_poles::kTimeStep, physics);
            swing = std::max(swing, std::abs(state.longAngle - start.longAngle));
        }
        // What is left is the integration's own error, a millionth or less.
        EXPECT_NEAR(energy(state, physics), energy(start, physics), 1e-6);
        EXPECT_NEAR(momentum(state, physics), momentum(start, physics), 1e-6);
        EXPECT_GT(swing, 0.2) << "the poles did swing";
    }
}

TEST(CartPoles, AccelerationsWorkedOutByHand) {
    // Upright at rest, pushed right with 10 N: the poles' effective masses
    // are a quarter of their masses, so the cart accelerates with
    // 10 / (1 + 0.025 + 0.0025), and each pole tips back with 3 / (4 l)
    // times that.
    const State pushed = cart_poles::derivative(State{}, 10.0);
    EXPECT_NEAR(pushed.xSpeed, 9.7323600973, 1e-9);
    EXPECT_NEAR(pushed.longSpeed, -14.598540146, 1e-8);
    EXPECT_NEAR(pushed.shortSpeed, -145.98540146, 1e-7);
    EXPECT_EQ(pushed.x, 0.0);

    // The long pole lying flat to the right, at rest: it pushes the cart
    // neither way and falls with 3 g / (4 l) = 14.7 rad/s^2.
    State flat;
    flat.longAngle = cart_poles::kPi / 2.0;
    const State falling = cart_poles::derivative(flat, 0.0);
    EXPECT_NEAR(falling.xSpeed, 0.0, 1e-15);
    EXPECT_NEAR(falling.longSpeed, 14.7, 1e-12);
    EXPECT_NEAR(falling.shortSpeed, 0.0, 1e-15);

    // Upright at rest and unpushed is a balance: nothing moves.
    const State still = cart_poles::act(State{}, 0.0);
    EXPECT_EQ(still.x, 0.0);
    EXPECT_EQ(still.longAngle, 0.0);
    EXPECT_EQ(still.shortAngle, 0.0);
}

TEST(CartPoles, MirroredStartAndForceGiveAMirroredRun) {
    State right{0.3, 0.2, 0.05, -0.1, -0.02, 0.3};
    State left{-0.3, -0.2, -0.05, 0.1, 0.02, -0.3};
    for (int action = 0; action < 100; ++action) {
        const double force = 7.0 * std::sin(action * 0.3);
        right = cart_poles::act(right, force);
        left = cart_poles::act(left, -force);
    }
    EXPECT_DOUBLE_EQ(left.x, -right.x);
    EXPECT_DOUBLE_EQ(left.xSpeed, -right.xSpeed);
    EXPECT_DOUBLE_EQ(left.longAngle, -right.longAngle);
    EXPECT_DOUBLE_EQ(left.longSpeed, -right.longSpeed);
    EXPECT_DOUBLE_EQ(left.shortAngle, -right.shortAngle);
    EXPECT_DOUBLE_EQ(left.shortSpeed, -right.shortSpeed);
}

// The long pole, falling to the right, pushes the cart to the left, and that
// tips the short pole over to the right, which falls much faster.
TEST(CartPoles, UnpushedThePolesFallTheWayTheLongOneLeans) {
    State state = cart_poles::standardStart();
    EXPECT_NEAR(state.longAngle, 0.0174532925, 1e-10);
    int actions = 0;
    while (!cart_poles::failed(state) && actions < 1000) {
        state = cart_poles::act(state, 0.0);
        ++actions;
    }
    ASSERT_TRUE(cart_poles::failed(state));
    EXPECT_GT(state.longAngle, cart_poles::standardStart().longAngle);
    EXPECT_GT(state.longSpeed, 0.0);
    EXPECT_GT(state.shortAngle, cart_poles::kFailureAngle);
    EXPECT_LT(state.x, 0.0);
    EXPECT_LT(state.xSpeed, 0.0);
    // The short pole's time scale is sqrt(4 l / (3 g)), under a tenth of a
    // second: it is down well within a second (50 actions).
    EXPECT_LT(actions, 50);
}

TEST(CartPoles, ARunFailsOffTheTrackBeyond36DegreesOrOnNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double edge = cart_poles::kFailureAngle;
    struct Case {
        State state;
        bool failed;
    };
    const Case cases[] = {
        {{2.4, 0, 0, 0, 0, 0}, false},        {{-2.41, 0, 0, 0, 0, 0}, true},
        {{0, 0, edge, 0, 0, 0}, false},       {{0, 0, -edge - 1e-9, 0, 0, 0}, true},
        {{0, 0, 0, 0, edge + 1e-9, 0}, true}, {{0, 50, 0, 50, 0, 50}, false},
        {{nan, 0, 0, 0, 0, 0}, true},         {{0, 0, 0, 0, nan, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cart_poles::failed(c.state), c.failed)
            << c.state.x << " " << c.state.longAngle << " " << c.state.shortAngle;
    }
    // A force beyond 10 N is held at 10 N.
    const State hard = cart_poles::act(State{}, 1000.0);
    const State full = cart_poles::act(State{}, 10.0);
    EXPECT_EQ(hard.x, full.x);
}

// The generalization test starts from every combination of five values of
// the cart's position and speed and the long pole's angle and speed, each
// once, spread over the published ranges; the short pole starts upright.
TEST(PolesWithoutVelocities, GeneralizationStartsCoverTheGrid) {
    using pole_task::without_velocities::generalizationStart;
    const double degree = cart_poles::kPi / 180.0;
    std::set<std::tuple<double, double, double, double>> seen;
    std::map<double, int> xValues;
    for (int index = 0; index < pole_task::without_velocities::kGeneralizationStarts; ++index) {
        const State start = generalizationStart(index);
        seen.insert({start.x, start.xSpeed, start.longAngle, start.longSpeed});
        ++xValues[start.x];
        EXPECT_EQ(start.shortAngle, 0.0);
        EXPECT_EQ(start.shortSpeed, 0.0);
        EXPECT_LE(std::abs(start.x), 0.9 * 2.16 + 1e-12);
        EXPECT_LE(std::abs(start.xSpeed), 0.9 * 1.35 + 1e-12);
        EXPECT_LE(std::abs(start.longAngle), 0.9 * 3.6 * degree + 1e-12);
        EXPECT_LE(std::abs(start.longSpeed), 0.9 * 8.6 * degree + 1e-12);
    }
    EXPECT_EQ(seen.size(), 625u);
    ASSERT_EQ(xValues.size(), 5u);
    for (const auto& [x, count] : xValues) {
        EXPECT_EQ(count, 125) << x;
    }
    EXPECT_NEAR(xValues.begin()->first, -0.9 * 2.16, 1e-12);
    EXPECT_NEAR(generalizationStart(624).longSpeed, 0.9 * 8.6 * degree, 1e-12);
}

// The benchmark's configuration grows a controller from networks without a
// hidden node on a few fixed seeds.
class PoleEvolution : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(PoleEvolution, FindsAControllerThatBalancesBothPoles) {
    const neat::Config config = neat::Config::load(POLES_CONFIG_PATH);
    ASSERT_EQ(config.genome.numHidden, 0);
    neat::Population population(config, GetParam());
    population.run(pole_task::with_velocities::evaluate, 300);
    const neat::Genome winner = population.winner();
    EXPECT_TRUE(pole_task::with_velocities::solves(winner, config));
    EXPECT_NO_THROW(winner.validate(config.genome));
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, PoleEvolution, ::testing::Values(1u, 7u));

}  // namespace
