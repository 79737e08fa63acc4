#include "CliText.h"

#include "StateCodes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

int JahrVon(TDateTime Datum)
{
    return DecodeYearMonthDay(Datum).Year;
}

int IsoWochentag(TDateTime Datum)
{
    return IsoWeekday(Trunc(Datum));
}

std::string_view LandName(TDEBundesland Land)
{
    return BundeslandNamen[static_cast<std::size_t>(Land)];
}

void Anhaengen(std::string& Text, const char* Format, ...)
{
    char Puffer[64];
    va_list Werte;
    va_start(Werte, Format);
    const int n = std::vsnprintf(Puffer, sizeof Puffer, Format, Werte);
    va_end(Werte);
    Text.append(Puffer, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof Puffer) - 1)));
}
