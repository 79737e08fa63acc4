// Fuzz target of the editor's repetitions (termine/Wiederholungsregel.h): the
// reader of an RRULE text into the form, and the form written as a rule.
// Checks:
// - the reader never crashes or hangs on any text;
// - a rule it reads into a form is written and read back as the same form;
// - any form the editor can make, written as a rule, reads back as itself,
//   for whole-day and timed appointments, in summer and winter time.
#include "FuzzInput.h"
#include "Wiederholungsregel.h"

using namespace std::chrono;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const sys_days start = sys_days { year { 1971 } / 1 / 1 } + days { in.Int(0, 365 * 60) };
    const bool ganztaegig = in.Bool();

    // A form as the editor makes it.
    using TArt = TWiederholungsform::TArt;
    using TEnde = TWiederholungsform::TEnde;
    using TMonatlich = TWiederholungsform::TMonatlich;
    TWiederholungsform form;
    form.Art = TArt(in.Int(0, 4));
    if (form.Art == TArt::Woechentlich)
        form.Wochentage = unsigned(in.Int(1, 127));
    if (form.Art == TArt::Monatlich) {
        form.Monatlich = TMonatlich(in.Int(0, 2));
        if (form.Monatlich == TMonatlich::AmLetztenWochentag && !LetzterWochentagImMonat(start))
            form.Monatlich = TMonatlich::AmNtenWochentag;
    }
    if (form.Art != TArt::Keine) {
        form.Ende = TEnde(in.Int(0, 2));
        if (form.Ende == TEnde::AmDatum)
            form.Bis = start + days { in.Int(0, 3650) };
        if (form.Ende == TEnde::NachAnzahl)
            form.Anzahl = int(in.Int(1, 9999));
    }
    const std::string regel = RegelAusForm(form, start, ganztaegig);
    const std::optional<TWiederholungsform> zurueck = FormAusRegel(regel, start);
    FuzzRequire(zurueck.has_value() && *zurueck == form, "a form of the editor did not read back as itself: " + regel);

    // Any text as a rule.
    const std::string_view text = in.Rest();
    if (const std::optional<TWiederholungsform> gelesen = FormAusRegel(text, start)) {
        const std::string neu = RegelAusForm(*gelesen, start, ganztaegig);
        const std::optional<TWiederholungsform> wieder = FormAusRegel(neu, start);
        FuzzRequire(wieder.has_value() && *wieder == *gelesen,
            "a rule read into the form did not read back the same: " + std::string(text) + " -> " + neu);
    }
    return 0;
}
