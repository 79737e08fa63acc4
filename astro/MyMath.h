// Trigonometry on radians with the conventions of the astronomy units:
// a two-argument arc tangent that is never reduced, and arc sine and arc
// cosine built on the one-argument arc tangent.
#pragma once

#include <numbers>

// The "extended precision" type of the astronomy. Double carries the
// low-precision methods of Meeus far below their own accuracy.
using Extended = double;

inline constexpr Extended Pi = std::numbers::pi_v<Extended>;

// sin X / cos X, X in radians.
Extended Tangent(Extended X);

// arctan(Y / X), plus pi when X < 0: range -pi/2 .. 3pi/2, not reduced (the
// third quadrant gives pi .. 3pi/2). X = 0 gives the limit: pi/2 for Y > 0,
// -pi/2 for Y < 0, 0 for Y = 0.
Extended ArcTangent2(Extended Y, Extended X);

// arctan(X / sqrt(1 - X^2)) for -1 <= X <= 1, range -pi/2 .. pi/2; X = +-1
// gives +-pi/2.
Extended ArcSine(Extended X);

// pi/2 - ArcSine(X) for -1 <= X <= 1, range 0 .. pi.
Extended ArcCosine(Extended X);
