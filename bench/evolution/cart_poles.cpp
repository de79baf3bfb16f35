/*
 * Advances the cart and its two poles through time and judges whether a state still counts as
 * balanced. Each action clamps the force and runs Runge-Kutta steps, each of which evaluates the
 * equations of motion four times. The poles influence each other only through the cart's
 * acceleration, so that is solved first and then fed back to each pole. Nothing is kept between
 * calls: states go in and new ones come out.
 */
#include "cart_poles.h"

#include <algorithm>
#include <cmath>

namespace cart_poles {

namespace {

// One pole's part in the equations, its angle's sine and cosine worked out
// once: they are most of the cost of a step.
struct Pole {
    double sine;
    double cosine;
    double speed;
    double mass;
    double halfLength;
    double drag;  // hinge friction's term, mu_p w / (m l)

    // Mass and half-length must be nonzero, since drag divides by their product.
    Pole(double angle, double angleSpeed, double poleMass, double poleHalfLength,
         const Physics& physics)
        : sine(std::sin(angle)),
          cosine(std::cos(angle)),
          speed(angleSpeed),
          mass(poleMass),
          halfLength(poleHalfLength),
          drag(physics.hingeFriction * angleSpeed / (poleMass * poleHalfLength)) {}

    double effectiveForce(const Physics& physics) const {
        return mass * halfLength * speed * speed * sine +
               0.75 * mass * cosine * (drag - physics.gravity * sine);
    }
    // Lies between a quarter of the mass (upright) and the full mass (horizontal), so with
    // positive masses the divisor in derivative stays above zero.
    double effectiveMass() const { return mass * (1.0 - 0.75 * cosine * cosine); }
    double acceleration(double cartAcceleration, const Physics& physics) const {
        return -0.75 / halfLength * (cartAcceleration * cosine - physics.gravity * sine + drag);
    }
};

// Gives 0 for a cart at rest, so friction never sets a still cart moving.
double sign(double value) {
    return (value > 0.0) - (value < 0.0);
}

State plus(const State& state, const State& rate, double seconds) {
    return {state.x + seconds * rate.x,
            state.xSpeed + seconds * rate.xSpeed,
            state.longAngle + seconds * rate.longAngle,
            state.longSpeed + seconds * rate.longSpeed,
            state.shortAngle + seconds * rate.shortAngle,
            state.shortSpeed + seconds * rate.shortSpeed};
}

}  // namespace

State derivative(const State& state, double force, const Physics& physics) {
    const Pole longPole(state.longAngle, state.longSpeed, physics.longMass, physics.longHalfLength,
                        physics);
    const Pole shortPole(state.shortAngle, state.shortSpeed, physics.shortMass,
                         physics.shortHalfLength, physics);
    // At the standard start with no force, the leaning long pole pulls the cart at about -0.0128 /
    // 1.0275 = -0.0125 m/s^2, and its own angle then accelerates at about 0.275 rad/s^2.
    const double cartAcceleration =
        (force - physics.cartFriction * sign(state.xSpeed) + longPole.effectiveForce(physics) +
         shortPole.effectiveForce(physics)) /
        (physics.cartMass + longPole.effectiveMass() + shortPole.effectiveMass());
    State rate;
    rate.x = state.xSpeed;
    rate.xSpeed = cartAcceleration;
    rate.longAngle = state.longSpeed;
    rate.longSpeed = longPole.acceleration(cartAcceleration, physics);
    rate.shortAngle = state.shortSpeed;
    rate.shortSpeed = shortPole.acceleration(cartAcceleration, physics);
    return rate;
}

State rungeKuttaStep(const State& state, double force, double seconds, const Physics& physics) {
    const State k1 = derivative(state, force, physics);
    // Each later stage restarts from the original state, not from the previous stage's result;
    // only the slope comes from the stage before.
    const State k2 = derivative(plus(state, k1, seconds / 2.0), force, physics);
    const State k3 = derivative(plus(state, k2, seconds / 2.0), force, physics);
    const State k4 = derivative(plus(state, k3, seconds), force, physics);
    // The weights 1, 2, 2 and 1 add up to 6, which the final division of seconds by 6 cancels.
    State sum;
    sum.x = k1.x + 2.0 * k2.x + 2.0 * k3.x + k4.x;
    sum.xSpeed = k1.xSpeed + 2.0 * k2.xSpeed + 2.0 * k3.xSpeed + k4.xSpeed;
    sum.longAngle = k1.longAngle + 2.0 * k2.longAngle + 2.0 * k3.longAngle + k4.longAngle;
    sum.longSpeed = k1.longSpeed + 2.0 * k2.longSpeed + 2.0 * k3.longSpeed + k4.longSpeed;
    sum.shortAngle = k1.shortAngle + 2.0 * k2.shortAngle + 2.0 * k3.shortAngle + k4.shortAngle;
    sum.shortSpeed = k1.shortSpeed + 2.0 * k2.shortSpeed + 2.0 * k3.shortSpeed + k4.shortSpeed;
    return plus(state, sum, seconds / 6.0);
}

State standardStart() {
    State start;
    start.longAngle = kPi / 180.0;
    return start;
}

// Written as "not within" so that a state gone NaN counts as failed.
bool failed(const State& state) {
    // The limits themselves still pass, and speeds are not checked.
    return !(std::abs(state.x) <= kTrackHalfLength && std::abs(state.longAngle) <= kFailureAngle &&
             std::abs(state.shortAngle) <= kFailureAngle);
}

State act(const State& state, double force, const Physics& physics) {
    const double held = std::clamp(force, -kMaxForce, kMaxForce);
    // Failure is not tested between the steps, so a caller checks the returned state. A force of
    // 25 acts as 10 throughout.
    State next = state;
    for (int step = 0; step < kStepsPerAction; ++step) {
        next = rungeKuttaStep(next, held, kTimeStep, physics);
    }
    return next;
}

}  // namespace cart_poles
