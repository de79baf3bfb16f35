#pragma once

// A cart on a straight track with two poles hinged side by side on it, the
// double pole balancing benchmark of neuroevolution.
//
// Equations of motion: Wieland (1991), "Evolving neural network controllers
// for unstable systems", in the form used by Gomez and Miikkulainen (1999),
// "Solving non-Markovian control tasks with neuroevolution", and by Stanley
// and Miikkulainen (2002), "Evolving neural networks through augmenting
// topologies", Evolutionary Computation 10(2). Each derivation was checked
// here against the rigid-body equations of a rod hinged on an accelerating
// cart (the tests hold it to energy and momentum). For pole i, with half-length
// l_i, mass m_i and hinge friction mu_p:
//
//   effective force  F_i = m_i l_i w_i^2 sin a_i
//                          + 3/4 m_i cos a_i (mu_p w_i / (m_i l_i) - g sin a_i)
//   effective mass   M_i = m_i (1 - 3/4 cos^2 a_i)
//   cart             x'' = (F - mu_c sgn(x') + sum F_i) / (M + sum M_i)
//   pole             a_i'' = -3 / (4 l_i) (x'' cos a_i - g sin a_i
//                                          + mu_p w_i / (m_i l_i))
//
// where a_i is the pole's angle from upright and w_i = a_i'. Signs: x and the
// force grow to the right, and an angle is positive when the pole leans to
// the right, so gravity (g = 9.8 m/s^2, written positive here) tips a
// leaning pole further over and pushing the cart right tips both poles left.
//
// Constants, the standard set-up of that literature (the papers above):
// cart 1 kg on a track from -2.4 m to 2.4 m; poles 1 m / 0.1 kg and
// 0.1 m / 0.01 kg; force within +-10 N; cart friction 0.0005, hinge
// friction 0.000002. Integration is the classical fourth-order Runge-Kutta
// method with a 0.01 s step; the controller acts every other step, so one
// action lasts 0.02 s and 100,000 actions are 33 minutes of simulated time.
// A run fails once the cart leaves the track or either pole leans beyond
// 36 degrees. It starts at rest with the long pole at 1 degree and the short
// one upright.
namespace cart_poles {

struct State {
    double x = 0.0;          // cart position, m
    double xSpeed = 0.0;     // m/s
    double longAngle = 0.0;  // rad from upright
    double longSpeed = 0.0;  // rad/s
    double shortAngle = 0.0;
    double shortSpeed = 0.0;
};

struct Physics {
    double gravity = 9.8;
    double cartMass = 1.0;
    double longMass = 0.1;
    double longHalfLength = 0.5;
    double shortMass = 0.01;
    double shortHalfLength = 0.05;
    double cartFriction = 0.0005;
    double hingeFriction = 0.000002;
};

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTrackHalfLength = 2.4;
inline constexpr double kFailureAngle = 36.0 * kPi / 180.0;
inline constexpr double kMaxForce = 10.0;
inline constexpr double kTimeStep = 0.01;
inline constexpr int kStepsPerAction = 2;

// The rate of change of every component of the state under a force on the
// cart (N, positive to the right).
State derivative(const State& state, double force, const Physics& physics = {});

// One fourth-order Runge-Kutta step of `seconds`, the force held throughout.
State rungeKuttaStep(const State& state, double force, double seconds, const Physics& physics = {});

// The state a run starts from.
State standardStart();

// The cart has left the track or a pole has fallen.
bool failed(const State& state);

// One action of the controller: the force, clamped to +-10 N, held for two
// integration steps.
State act(const State& state, double force, const Physics& physics = {});

}  // namespace cart_poles
