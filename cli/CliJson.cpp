#include "CliJson.h"

#include <array>
#include <cmath>

std::string JsonZeile(const TJson& Wert)
{
    return Wert.dump(-1, ' ', false, TJson::error_handler_t::replace) + '\n';
}

double JsonGerundet(double Wert, int Stellen)
{
    // clang-format off
    constexpr std::array<double, 10> Faktor { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9 };
    // clang-format on
    const double f = Faktor.at(static_cast<std::size_t>(Stellen));
    return std::round(Wert * f) / f;
}
