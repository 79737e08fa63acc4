/*
 * Builds the tangent and the inverse functions from the standard sine, cosine, square root and
 * one-argument arc tangent; ArcCosine rests on ArcSine.
 */
#include "MyMath.h"

#include <cmath>

Extended Tangent(Extended X)
{
    return std::sin(X) / std::cos(X);
}

Extended ArcTangent2(Extended Y, Extended X)
{
    if (X == 0) {
        if (Y > 0)
            return Pi / 2;
        if (Y < 0)
            return -Pi / 2;
        return 0;
    }
    const Extended a = std::atan(Y / X);
    return X >= 0 ? a : a + Pi;
}

Extended ArcSine(Extended X)
{
    // The ends are taken first because the root below is 0 there.
    if (X == 1)
        return Pi / 2;
    if (X == -1)
        return -Pi / 2;
    return std::atan(X / std::sqrt(1 - X * X));
}

Extended ArcCosine(Extended X)
{
    return Pi / 2 - ArcSine(X);
}
