// Fuzz target of TFeiertag: an arbitrary sequence of property writes, the
// invariants checked after each write and inside the message sink (which is
// where a message box would deliver window events, so the component must be
// consistent there). The sink sometimes writes to the component itself.
//
// Input: a sequence of operations, one selector byte each followed by its value's bytes.
#include "Feiertag.h"
#include "FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int ErsterTag = 2; // 1900-01-01
constexpr int LetzterTag = 182622; // 2399-12-31
constexpr int MaxOperations = 48;
// Longest duration written: 600 years of days. The component takes any int;
// larger ones only lengthen the walk (see the notes in fuzz/README.md).
constexpr int MaxDauer = 220000;

struct THarness {
    TFeiertag* Component = nullptr;
    TFuzzInput* Input = nullptr;
    std::vector<std::string> Messages; // of the current write
    bool InSink = false; // the sink's own write is under way (one level deep)
    int SinkWrites = 0; // writes made by the sink so far
};

std::int64_t Day(TDateTime Value)
{
    return Trunc(Value);
}

// What holds whenever no write is under way.
void CheckConsistent(const TFeiertag& F)
{
    if (std::getenv("KAL_FUZZ_TRACE") != nullptr)
        std::fprintf(stderr, "  Jahr %d Land %d Modus %d Nur %d Start %.17g Ende %.17g Dauer %d A %d F %d\n", F.Jahr(),
            int(F.Bundesland()), int(F.Berechnungsmodus()), int(F.NurArbeitstage()), F.Startdatum(), F.Enddatum(),
            F.Dauer(), F.Arbeitstage(), F.FreieTage());
    FuzzRequire(F.Jahr() >= ErstesJahr && F.Jahr() <= LetztesJahr, "Jahr stays within 1900..2399");
    FuzzRequire(F.Schaltjahr() == IsLeapYear(F.Jahr()), "Schaltjahr belongs to Jahr");
    FuzzRequire(F.BundeslandName() == BundeslandNamen[static_cast<std::size_t>(F.Bundesland())],
        "BundeslandName belongs to Bundesland");
    FuzzRequire(F.Arbeitstage() >= 0 && F.FreieTage() >= 0 && F.Dauer() >= 0, "counts are not negative");
    FuzzRequire(std::isfinite(F.Startdatum()) && std::isfinite(F.Enddatum()), "the span's ends are days");

    const std::int64_t counted = std::int64_t(F.Arbeitstage()) + F.FreieTage();
    const std::int64_t start = Day(F.Startdatum());
    const std::int64_t end = Day(F.Enddatum());
    FuzzRequire(
        Day(F.NaechsterArbeitstag()) > end && Day(F.NaechsterFreierTag()) > end, "the next days lie after Enddatum");
    FuzzRequire(std::min(Day(F.NaechsterArbeitstag()), Day(F.NaechsterFreierTag())) == end + 1,
        "the day after Enddatum is one of the two");

    const std::string year = std::to_string(F.Jahr());
    for (const std::string& line : F.FeiertagsListe())
        if (line.size() >= 10 && line[2] == '.' && line[5] == '.')
            FuzzRequire(line.compare(6, 4, year) == 0, "every line of the holiday list lies in Jahr");
    FuzzRequire(Day(F.Ostersonntag()) >= Day(EncodeDate(F.Jahr(), 3, 22))
            && Day(F.Ostersonntag()) <= Day(EncodeDate(F.Jahr(), 4, 25)),
        "Easter Sunday between 22 March and 25 April of Jahr");
    // The counted span is Startdatum .. Enddatum, every calendar day once;
    // an empty span (a duration of 0) ends the day before it starts.
    FuzzRequire(end - start + 1 == counted, "Arbeitstage + FreieTage == days from Startdatum to Enddatum");
    FuzzRequire(counted == 0 || start <= end, "Startdatum <= Enddatum");
    FuzzRequire(F.Dauer() == (F.NurArbeitstage() ? F.Arbeitstage() : counted), "Dauer counts the span's (work) days");
}

// Today as the component sees it: fixed, so that a finding replays on any day.
constexpr int Heute = 46372; // 2026-12-16

TDateTime DayValue(TFuzzInput& In)
{
    const std::uint8_t selector = In.Byte();
    switch (selector % 8) {
    case 0:
        return static_cast<double>(In.Int(-800, 800)) + In.Fraction(); // around day 0, negative ones included
    case 1:
        return static_cast<double>(In.Int(-50000, 250000));
    case 2:
    case 3:
        return static_cast<double>(In.Int(ErsterTag, LetzterTag)) + In.Fraction();
    default: {
        const auto day = In.Int(45000, 47000);
        if (selector != 0xFC)
            return static_cast<double>(day); // 2023..2028, whole days
        // Selector 0xFC (the bytes read as before, so older inputs keep
        // their meaning nearly always): values that are no day of the years
        // 1..9999. (Valid days far from 1900..2399 are left out: a span over
        // millions of days makes every write walk them.)
        switch (day % 6) {
        case 0:
            return std::nan("");
        case 1:
            return day % 12 == 1 ? INFINITY : -INFINITY;
        case 2:
            return -693594.0 - static_cast<double>(day); // before 0001-01-01
        case 3:
            return 2958466.0 + static_cast<double>(day) * 600; // from 10000-01-01 to the year 80000
        case 4:
            return day % 12 == 4 ? 1e300 : -1e300;
        default:
            return -693594.0 - static_cast<double>(day % 1000) / 1000; // 31.12.0000, a time of day
        }
    }
    }
}

// A day of the years 1 to 9999, any time of day.
bool IsDay(TDateTime Value)
{
    return std::isfinite(Value) && Day(Value) >= -693593 && Day(Value) <= 2958465;
}

// A date write: a value that is no day raises EConvertError and changes nothing.
template <typename TSetter> void WriteDate(TFeiertag& F, TSetter Set, TDateTime Value)
{
    const TDate start = F.Startdatum();
    const TDate end = F.Enddatum();
    const int dauer = F.Dauer();
    try {
        (F.*Set)(Value);
        FuzzRequire(IsDay(Value), "a value that is no day is refused");
    } catch (const EConvertError&) {
        FuzzRequire(!IsDay(Value), "a day is taken");
        FuzzRequire(
            F.Startdatum() == start && F.Enddatum() == end && F.Dauer() == dauer, "a refused date changes nothing");
    }
}

void Write(THarness& H, std::uint8_t Operation);

void Sink(THarness& H, const std::string& Message)
{
    FuzzRequire(Message == RangeMessage || Message == DauerMessage, "a message is one of the two texts");
    H.Messages.push_back(Message);
    // The component has finished the write: everything holds already.
    CheckConsistent(*H.Component);
    // A message box delivers events: sometimes one more write from here.
    if (!H.InSink && H.Input->Byte() % 4 == 0) {
        H.InSink = true;
        ++H.SinkWrites;
        const std::uint8_t operation = H.Input->Byte();
        std::vector<std::string> outer;
        outer.swap(H.Messages);
        Write(H, operation);
        H.Messages.swap(outer);
        H.InSink = false;
        CheckConsistent(*H.Component);
    }
}

bool Has(const THarness& H, std::string_view Message)
{
    for (const std::string& m : H.Messages)
        if (m == Message)
            return true;
    return false;
}

void Write(THarness& H, std::uint8_t Operation)
{
    TFeiertag& F = *H.Component;
    TFuzzInput& in = *H.Input;
    const bool inSink = H.InSink;
    const int sinkWrites = H.SinkWrites;
    const auto own = [&] { return H.SinkWrites == sinkWrites; }; // no write of the sink since this one began
    H.Messages.clear();
    switch (Operation % 10) {
    case 0: {
        const int year = static_cast<int>(in.Bool() ? in.Int(1880, 2420) : in.Int(INT32_MIN, INT32_MAX));
        F.SetJahr(year);
        const bool inRange = year >= ErstesJahr && year <= LetztesJahr;
        if (inRange && own())
            FuzzRequire(F.Jahr() == year, "SetJahr takes a year of 1900..2399");
        else if (!inSink)
            FuzzRequire(Has(H, RangeMessage), "SetJahr outside 1900..2399 says so");
        break;
    }
    case 1: {
        const auto state = static_cast<TDEBundesland>(in.Int(0, BundeslandAnzahl - 1));
        F.SetBundesland(state);
        FuzzRequire(!own() || F.Bundesland() == state, "SetBundesland takes the state");
        break;
    }
    case 2:
        F.SetBundeslandNummer(static_cast<int>(in.Int(-3, BundeslandAnzahl + 3)));
        break;
    case 3:
        F.SetModusNummer(static_cast<int>(in.Int(-2, 4)));
        break;
    case 4:
        WriteDate(F, &TFeiertag::SetStartdatum, DayValue(in));
        break;
    case 5:
        WriteDate(F, &TFeiertag::SetEnddatum, DayValue(in));
        break;
    case 6: {
        const int before = F.Dauer();
        const int arbeitstage = F.Arbeitstage();
        const int freieTage = F.FreieTage();
        const int value = static_cast<int>(in.Int(-10, in.Bool() ? 400 : MaxDauer));
        // Compared as written: a value beyond the cap is no less a change.
        const bool refused = F.Berechnungsmodus() == bmAnfangEnde && value != before;
        F.SetDauer(value);
        if (refused) {
            if (!inSink)
                FuzzRequire(Has(H, DauerMessage), "writing Dauer in bmAnfangEnde says so");
            if (own())
                FuzzRequire(F.Dauer() == before && F.Arbeitstage() == arbeitstage && F.FreieTage() == freieTage,
                    "writing Dauer in bmAnfangEnde changes nothing");
        }
        break;
    }
    case 7: {
        const auto mode = static_cast<TBerechnungsmodus>(in.Int(0, 2));
        F.SetBerechnungsmodus(mode);
        FuzzRequire(!own() || F.Berechnungsmodus() == mode, "SetBerechnungsmodus takes the mode");
        break;
    }
    case 8:
        F.SetNurArbeitstage(in.Bool());
        break;
    default: {
        const TDateTime day = DayValue(in);
        const bool holiday = F.IstFeiertag(day);
        if (holiday)
            FuzzRequire(Day(day) >= ErsterTag && Day(day) <= LetzterTag, "no holiday outside 1900..2399");
        break;
    }
    }
    if (std::getenv("KAL_FUZZ_TRACE") != nullptr)
        std::fprintf(
            stderr, "%swrite %d, %zu messages\n", inSink ? "(from the sink) " : "", Operation % 10, H.Messages.size());
    CheckConsistent(F);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    THarness harness;
    harness.Input = &in;
    TFeiertag component(
        [&harness](const std::string& Message) { Sink(harness, Message); }, [] { return TDate(Heute); });
    harness.Component = &component;
    CheckConsistent(component);
    for (int i = 0; i < MaxOperations && !in.Empty(); ++i)
        Write(harness, in.Byte());
    return 0;
}
