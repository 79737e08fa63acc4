// Owning wrappers of libical's objects and the zones this folder uses; for
// the sources of termine/ only (the public headers do not include libical).
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

struct TIcalComponentFree {
    void operator()(icalcomponent* C) const noexcept { icalcomponent_free(C); }
};
using TIcalComponent = std::unique_ptr<icalcomponent, TIcalComponentFree>;

struct TIcalPropertyFree {
    void operator()(icalproperty* P) const noexcept { icalproperty_free(P); }
};
using TIcalProperty = std::unique_ptr<icalproperty, TIcalPropertyFree>;

struct TIcalRecurIteratorFree {
    void operator()(icalrecur_iterator* I) const noexcept { icalrecur_iterator_free(I); }
};
using TIcalRecurIterator = std::unique_ptr<icalrecur_iterator, TIcalRecurIteratorFree>;

struct TMallocFree {
    void operator()(char* P) const noexcept { std::free(P); }
};
// A string that libical allocated for the caller (the *_r functions).
[[nodiscard]] inline std::string IcalOwnedString(char* P)
{
    const std::unique_ptr<char, TMallocFree> owned(P);
    return owned ? std::string(owned.get()) : std::string();
}

// libical's Europe/Berlin (from the system's zone data) and UTC; never freed.
[[nodiscard]] icaltimezone* BerlinZone();
[[nodiscard]] icaltimezone* UtcZone();

// The instant of a wall-clock time in a zone (nullptr: German time), by
// RFC 5545, 3.3.5: a time in the hour skipped in spring is read with the
// offset before the change, a time that occurs twice in autumn means the
// first one. libical's own conversion (icaltime_as_timet_with_zone) reads the
// skipped hour an hour early and the repeated hour as the second one.
[[nodiscard]] std::int64_t UtcSekundenVonWandzeit(const icaltimezone* Zone, std::int64_t WandSekunden);
