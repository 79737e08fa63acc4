// termin: one appointment: neu, zeigen, ändern, löschen.
#include "Befehl.h"
#include "CliJson.h"
#include "CliText.h"
#include "EigeneOrdner.h"
#include "TerminSatz.h"
#include "TerminText.h"
#include "TerminZeit.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs one termin subcommand on a single appointment. Ausfuehren collects the options in a
// TOptionen and picks the handler by the first word. neu and pruefen build the appointment from
// free text in Gelesen, while aendern starts from the stored one; all three lay the options over
// it in Uebernehmen, which also validates the result. zeigen, aendern and loeschen look the
// appointment up through Eintrag. The handlers that write call EigeneOrdnerPrivat first and turn
// the store's answer into an exit status in Geschrieben; wrong input leaves as an EEingabe.
constexpr std::string_view HilfeTermin = R"(Aufruf: kalender-cli termin neu TEXT [--datum DATUM] [--bis ENDE] [--ort ORT] [--notiz TEXT]
           [--wiederholung REGEL] [--erinnerung VORLAUF] [--sammlung NAME]
       kalender-cli termin pruefen TEXT [die Optionen von neu] [--json]
       kalender-cli termin zeigen UID [--sammlung NAME] [--json]
       kalender-cli termin aendern UID [--sammlung NAME] [--titel TITEL] [die Optionen von neu]
       kalender-cli termin loeschen UID [--sammlung NAME] [--nur DATUM]

Ein eigener Termin. TEXT wird gelesen wie im Eingabefeld des Fensters, so
wie man ihn sagt: „morgen 9 Uhr Friseur“, „Zahnarzt am 24.12. um 14:30 @
Praxis Berger“, „Fr 18 Uhr Chor“, „jeden Dienstag 18-19 Uhr Chor“, „3.1. bis
6.1. Skiurlaub“, „Heiligabend 18 Uhr Bescherung“, „heute Abend 8 Kino
Erinnerung 1 Stunde vorher“. Ohne Uhrzeit ist der Termin ganztägig, ohne
Ende eine Stunde lang, ohne Tag am Tag von --datum (Vorgabe heute). Was
nicht als Tag, Zeit, Wiederholung, Ort oder Erinnerung gelesen wird, ist der
Titel. Die Optionen gelten vor dem, was der Text sagt. pruefen zeigt, was neu
anlegen würde, ohne es anzulegen.
neu gibt die UID des neuen Termins aus; zeigen, aendern und loeschen nehmen
sie (termine --json zeigt sie auch). Steht dieselbe UID in mehreren
Sammlungen, die man ändern kann, wählt --sammlung die gemeinte.

  --datum DATUM    der Tag (Vorgabe: der Tag, den TEXT nennt, sonst heute),
                   z. B. 2026-12-18 oder 18.12.2026
  --bis ENDE       das Ende: eine Uhrzeit am selben Tag (15:30) oder der
                   letzte Tag (ganztägig über mehrere Tage)
  --ort ORT        der Ort
  --notiz TEXT     eine Notiz
  --wiederholung keine|taeglich|woechentlich|monatlich|jaehrlich
                   wie oft der Termin wiederkehrt (Vorgabe keine)
  --erinnerung VORLAUF
                   so lange vor dem Beginn erinnern: 0 (zum Beginn), 15m, 1h,
                   1d; mehrmals für mehrere Erinnerungen, keine für keine
  --sammlung NAME  bei neu: die Sammlung (Vorgabe die erste, sonst
                   „Persönlich“; eine neue wird angelegt); bei zeigen,
                   aendern und loeschen: der Termin dieser Sammlung
  --titel TITEL    bei aendern: der neue Titel
  --nur DATUM      bei loeschen: nur das Vorkommen an diesem Tag eines sich
                   wiederholenden Termins
  --json           bei zeigen: ein Objekt wie eine Zeile von termine --json;
                   bei pruefen: dasselbe ohne UID und Sammlung
  -h, --help       diese Hilfe

Die Schreibweisen mit Umlauten (prüfen, ändern, löschen, täglich …) gehen auch.
)";

// An unset optional means the option was not given, so Uebernehmen leaves that field as it is; a
// value that is set but empty would overwrite it. The views own no text, so the arguments must
// outlive this struct.
struct TOptionen {
    std::optional<std::string_view> Datum, Bis, Ort, Notiz, Wiederholung, Sammlung, Titel, Nur;
    std::vector<std::string_view> Erinnerungen;
    bool Json = false;
};

// Turns the option's word into the recurrence rule that is stored; "keine" gives an empty rule,
// which the rest of this code treats as no repetition. The comparison is exact, so "Taeglich" is
// refused.
std::string Regel(std::string_view Text)
{
    // clang-format off
    static constexpr std::pair<std::string_view, std::string_view> Regeln[] {
        { "keine", "" },
        { "taeglich", "FREQ=DAILY" },      { "täglich", "FREQ=DAILY" },
        { "woechentlich", "FREQ=WEEKLY" }, { "wöchentlich", "FREQ=WEEKLY" },
        { "monatlich", "FREQ=MONTHLY" },
        { "jaehrlich", "FREQ=YEARLY" },    { "jährlich", "FREQ=YEARLY" },
    };
    // clang-format on
    for (const auto& [name, regel] : Regeln)
        if (Text == name)
            return std::string(regel);
    throw EEingabe("ungültige Wiederholung " + Zitat(Text)
        + " (erlaubt: keine, taeglich, woechentlich, monatlich oder jaehrlich)");
}

// "15m", "1h", "1d", "0", "keine" (nullopt).
std::optional<std::chrono::minutes> Vorlauf(std::string_view Text)
{
    // nullopt is not an error here: Uebernehmen skips it, so "keine" adds no reminder.
    if (Text == "keine")
        return std::nullopt;
    const auto fehler = [&] {
        return EEingabe("ungültige Erinnerung " + Zitat(Text) + " (erwartet z. B. 0, 15m, 1h oder 1d)");
    };
    std::string_view zahl = Text;
    int faktor = 1;
    // The last letter sets the factor to minutes: "15m" gives 15 * 1, "2h" gives 2 * 60 = 120 and
    // "1d" gives 1 * 1440.
    if (!zahl.empty() && (zahl.back() == 'm' || zahl.back() == 'h' || zahl.back() == 'd')) {
        faktor = zahl.back() == 'm' ? 1 : zahl.back() == 'h' ? 60 : 24 * 60;
        zahl.remove_suffix(1);
    } else if (Text != "0") {
        // Only a bare "0" may go without a unit; "15" is refused because it could mean minutes,
        // hours or days.
        throw fehler();
    }
    // A lone "h" leaves nothing in front of the unit and fails here, as do signs and blanks. Four
    // digits at most keep std::stoi and the product within int: 9999d is 9999 * 1440 = 14398560
    // minutes.
    if (zahl.empty() || zahl.size() > 4 || zahl.find_first_not_of("0123456789") != std::string_view::npos)
        throw fehler();
    return std::chrono::minutes { std::stoi(std::string(zahl)) * faktor };
}

// Moves the appointment to Tag, keeping its clock times and its length.
void AufTag(TTerminDaten& D, std::chrono::sys_days Tag)
{
    // The last day is worked out first, while ErsterTag still holds the old day. 3 to 6 January
    // moved to 10 January becomes 10 to 13 January.
    if (D.Ganztaegig) {
        D.LetzterTag = Tag + (D.LetzterTag - D.ErsterTag);
        D.ErsterTag = Tag;
        return;
    }
    // The start is rebuilt from its Berlin clock time rather than shifted by whole days, so 09:00
    // stays 09:00 when the move crosses a change to or from summer time. The length is elapsed
    // time and has to be taken before Beginn changes.
    const TBerlinZeit beginn = BerlinZeit(D.Beginn);
    const auto laenge = D.Ende - D.Beginn;
    D.Beginn = AusBerlinZeit(Tag, beginn.Stunde, beginn.Minute, beginn.Sekunde);
    D.Ende = D.Beginn + laenge;
}

// --bis: a time on the start's day, or the last day.
void SetzeEnde(TTerminDaten& D, std::string_view Bis)
{
    // Decides by shape alone whether ENDE is a time or a day. A colon ("15:30"), one or two
    // characters ("15"), or a single dot within five characters ("15.30") make it a time.
    // "18.12.2026" and "24.12." have two dots and "2026-12-18" has none, so they are days; "24.12"
    // without its final dot counts as a time.
    if (Bis.find_first_of(":") != std::string_view::npos || Bis.size() <= 2
        || (Bis.find('.') != std::string_view::npos && Bis.find('.') == Bis.rfind('.') && Bis.size() <= 5)) {
        if (D.Ganztaegig)
            throw EEingabe("ein ganztägiger Termin endet an einem Tag, nicht um " + Zitat(Bis));
        // Uhrzeit gives minutes since midnight: 15:30 is 930, split into 930 / 60 = 15 and 930 %
        // 60 = 30. The time is placed on the Berlin day of the start, so the start must already be
        // final.
        const int minute = Uhrzeit(Bis, "--bis");
        D.Ende = AusBerlinZeit(BerlinDatum(D.Beginn), minute / 60, minute % 60);
        // 24:00 is 1440 minutes, which would be hour 24 of the same day; the end becomes the
        // beginning of the next day instead.
        if (minute == 24 * 60)
            D.Ende = BerlinTagesbeginn(BerlinDatum(D.Beginn) + std::chrono::days { 1 });
    } else {
        const std::chrono::sys_days tag = TerminDatum(Bis);
        if (D.Ganztaegig) {
            D.LetzterTag = tag;
        } else {
            // A timed appointment keeps the clock time of its end and only changes the day: Friday
            // 18:00 to 19:00 with Sunday as the last day ends on Sunday at 19:00.
            const TBerlinZeit ende = BerlinZeit(D.Ende);
            D.Ende = AusBerlinZeit(tag, ende.Stunde, ende.Minute, ende.Sekunde);
        }
    }
}

// Lays the given options over D and throws if the result is not valid. D may be partly changed by
// then, so callers pass a copy of their own and not data they still need.
void Uebernehmen(TTerminDaten& D, const TOptionen& O)
{
    if (O.Titel)
        D.Titel = *O.Titel;
    // The day must be moved before the end is set, because AufTag carries the old end along. An
    // all-day 1 May with --datum 3 May and --bis 5 May becomes 3 to 5 May; in the reverse order it
    // would first be 1 to 5 May and then move to 3 to 7 May.
    if (O.Datum)
        AufTag(D, TerminDatum(*O.Datum));
    if (O.Bis)
        SetzeEnde(D, *O.Bis);
    if (O.Ort)
        D.Ort = *O.Ort;
    if (O.Notiz)
        D.Notiz = *O.Notiz;
    if (O.Wiederholung)
        D.Wiederholung = Regel(*O.Wiederholung);
    // Given reminders replace the existing ones instead of adding to them. "keine" on its own
    // therefore leaves the list empty, while "15m" together with "keine" leaves just the 15
    // minutes.
    if (!O.Erinnerungen.empty()) {
        D.Erinnerungen.clear();
        for (const std::string_view e : O.Erinnerungen)
            if (const std::optional<std::chrono::minutes> m = Vorlauf(e))
                D.Erinnerungen.push_back(*m);
    }
    // Checked once after all options, since day, end and repetition have to fit together only as a
    // whole. An empty message means valid.
    const std::string fehler = PruefeTerminDaten(D);
    if (!fehler.empty())
        throw EEingabe(AlsZeile(fehler));
}

// The result of a write: nothing on success, else one line and ExitFehler.
int Geschrieben(const TSchreibergebnis& R, TBefehlszeile& Zeile)
{
    if (R.Ok)
        return ExitOk;
    Zeile.Err << CliProgramm << ": " << AlsZeile(R.Meldung) << '\n';
    return ExitFehler;
}

// The appointment Uid of the collection Sammlung names; without one, of the
// one writable collection that holds it (a feed of the same UID never
// shadows it). Where several writable collections hold it, nothing is
// guessed: the user names one.
TTerminEintrag Eintrag(const TTerminSpeicher& Speicher, std::string_view Uid, const std::optional<std::string_view>& Sammlung)
{
    // Stays empty when no collection is named and at most one writable one holds the UID; Finden
    // then chooses without a folder.
    std::string ordner;
    if (Sammlung) {
        ordner = SammlungOrdner(Speicher, *Sammlung);
    } else {
        std::vector<std::string> schreibbar;
        // Read-only collections do not count, so a UID held by one writable collection and two
        // feeds is not ambiguous.
        for (const TSammlung& s : Speicher.SammlungenMit(Uid))
            if (!s.NurLesen)
                schreibbar.push_back(Zitat(s.Anzeigename));
        if (schreibbar.size() > 1) {
            std::string namen;
            // The first name gets no separator, the last one " und " and those between a comma:
            // three names read "A, B und C".
            for (std::size_t i = 0; i < schreibbar.size(); ++i)
                namen += (i == 0 ? "" : i + 1 == schreibbar.size() ? " und " : ", ") + schreibbar[i];
            throw EEingabe("den Termin " + Zitat(Uid) + " gibt es in " + std::to_string(schreibbar.size())
                + " Sammlungen: " + namen + "; bitte eine mit --sammlung NAME wählen");
        }
    }
    std::string meldung;
    // Finden explains a failure in meldung, and that text becomes the user's error.
    std::optional<TTerminEintrag> e = Speicher.Finden(Uid, meldung, ordner);
    if (!e)
        throw EEingabe(AlsZeile(meldung));
    return *e;
}

// Angaben[0] is the subcommand word itself, so exactly two entries mean one UID, found at
// Angaben[1].
void NurUid(const TBefehlszeile& Zeile, std::string_view Was)
{
    if (Zeile.Angaben.size() < 2)
        throw EEingabe("termin " + std::string(Was) + " braucht eine UID (termine --json zeigt sie)");
    if (Zeile.Angaben.size() > 2)
        throw EEingabe("zu viele Angaben für termin " + std::string(Was) + ": " + Zitat(Zeile.Angaben[2]));
}

// The appointment TEXT (the words after "neu" or "pruefen") says, read as
// the entry field reads it; the options given win over what the text says.
TTerminSatz Gelesen(const TBefehlszeile& Zeile, const TOptionen& O, std::string_view Was)
{
    if (Zeile.Angaben.size() < 2)
        throw EEingabe("termin " + std::string(Was) + " braucht einen Text (z. B. termin " + std::string(Was)
            + " \"14:30 Zahnarzt\")");
    // The words are joined with single blanks, so quoting is optional: termin neu 14:30 Zahnarzt
    // reads like termin neu "14:30 Zahnarzt".
    std::string text;
    for (std::size_t i = 1; i < Zeile.Angaben.size(); ++i)
        text += (i > 1 ? " " : "") + std::string(Zeile.Angaben[i]);
    const std::chrono::sys_days heute = DatumAusTagNummer(static_cast<int>(Zeile.Kontext.Heute));
    TTerminSatz satz = TerminSatzLesen(text, heute, O.Datum ? TerminDatum(*O.Datum) : heute);
    if (!satz.Ok)
        throw EEingabe(AlsZeile(satz.Fehler));
    // If the text names no day, it was already read for --datum, and applying the option again
    // could move a start that the reading placed on another day. If the text does name one,
    // --datum stays and wins: "morgen 9 Uhr Friseur" with --datum 2026-12-18 lands on 18 December
    // at 9:00.
    TOptionen rest = O;
    if (!satz.TagGenannt)
        rest.Datum.reset(); // the day the text was read for
    // This is the text's own wording of the repetition, which Pruefen prints beside the rule. Once
    // --wiederholung replaces the rule, the wording no longer describes it.
    if (rest.Wiederholung)
        satz.Wiederholung.clear();
    Uebernehmen(satz.Daten, rest);
    return satz;
}

int Neu(TBefehlszeile& Zeile, const TOptionen& O)
{
    if (O.Titel || O.Nur || O.Json)
        throw EEingabe("termin neu kennt --titel, --nur und --json nicht");
    // Text and options are read and validated before folders or the store are touched, so wrong
    // input cannot leave a new collection behind.
    const TTerminDaten daten = Gelesen(Zeile, O, "neu").Daten;
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    const std::string sammlung = O.Sammlung ? SammlungOrdnerOderNeu(speicher, *O.Sammlung) : std::string();
    const TSchreibergebnis r = speicher.Neu(daten, sammlung);
    // Only the UID goes to standard output, and only on success, so a script can take the output
    // as it is; failures go to Err through Geschrieben.
    if (r.Ok)
        Zeile.Out << r.Uid << '\n';
    return Geschrieben(r, Zeile);
}

// The appointment of Daten as its first instance, for the lines and JSON of a listing.
TInstanz AlsInstanz(const TTerminDaten& Daten)
{
    // Uid and Sammlung are not filled here: Zeigen adds them from the stored entry, and Pruefen
    // removes them from its JSON.
    TInstanz i;
    i.Titel = Daten.Titel;
    i.Ort = Daten.Ort;
    i.Notiz = Daten.Notiz;
    i.Ganztaegig = Daten.Ganztaegig;
    i.Beginn = Daten.Beginn;
    i.Ende = Daten.Ende;
    i.ErsterTag = Daten.Ganztaegig ? Daten.ErsterTag : BerlinDatum(Daten.Beginn);
    // The end of a timed appointment is exclusive, so one second is taken off before its day is
    // determined: 20:00 to 24:00 ends on the same day, not the next. With an end not after the
    // start, the start's day is used.
    i.LetzterTag = Daten.Ganztaegig
        ? Daten.LetzterTag
        : BerlinDatum(Daten.Ende > Daten.Beginn ? Daten.Ende - std::chrono::seconds { 1 } : Daten.Beginn);
    i.Wiederholung = Daten.Wiederholung;
    return i;
}

int Pruefen(TBefehlszeile& Zeile, const TOptionen& O)
{
    if (O.Titel || O.Nur)
        throw EEingabe("termin pruefen kennt --titel und --nur nicht");
    // Takes the same path as Neu up to the finished data but never opens the store, so what is
    // printed here is what neu would hand over.
    const TTerminSatz satz = Gelesen(Zeile, O, "pruefen");
    const TTerminDaten& d = satz.Daten;
    const TInstanz i = AlsInstanz(d);
    if (O.Json) {
        TJson j = InstanzJson(i);
        j.erase("uid");
        j.erase("sammlung");
        TJson erinnerungen = TJson::array();
        for (const std::chrono::minutes m : d.Erinnerungen)
            erinnerungen.push_back(m.count());
        j["erinnerungen_minuten_vorher"] = erinnerungen;
        // Null both for no repetition and for one set by --wiederholung, as only the text supplies
        // a wording.
        j["wiederholung_text"] = satz.Wiederholung.empty() ? TJson(nullptr) : TJson(satz.Wiederholung);
        Zeile.Out << JsonZeile(j);
        return ExitOk;
    }
    Zeile.Out << InstanzZeile(i) << '\n';
    // With a wording, both it and the rule are shown; a rule from the option appears alone, as in
    // "(FREQ=WEEKLY)".
    if (!d.Wiederholung.empty())
        Zeile.Out << "Wiederholung: "
                  << (satz.Wiederholung.empty() ? std::string() : Sichtbar(satz.Wiederholung) + " ")
                  << "(" << Sichtbar(d.Wiederholung) << ")\n";
    for (const std::chrono::minutes m : d.Erinnerungen)
        Zeile.Out << "Erinnerung: " << m.count() << " Minuten vorher\n";
    return ExitOk;
}

int Zeigen(TBefehlszeile& Zeile, const TOptionen& O)
{
    NurUid(Zeile, "zeigen");
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    const TTerminEintrag e = Eintrag(speicher, Zeile.Angaben[1], O.Sammlung);
    TInstanz i = AlsInstanz(e.Daten);
    i.Uid = e.Uid;
    i.Sammlung = e.Sammlung;
    if (O.Json) {
        TJson j = InstanzJson(i);
        TJson erinnerungen = TJson::array();
        for (const std::chrono::minutes m : e.Daten.Erinnerungen)
            erinnerungen.push_back(m.count());
        j["erinnerungen_minuten_vorher"] = erinnerungen;
        j["datei"] = e.Sammlung + '/' + e.Datei;
        Zeile.Out << JsonZeile(j);
        return ExitOk;
    }
    Zeile.Out << InstanzZeile(i) << '\n';
    Zeile.Out << "UID: " << Sichtbar(e.Uid) << '\n' << "Sammlung: " << Sichtbar(e.Sammlung) << '\n';
    // The seven blanks are as wide as "Notiz: ", to line up further lines of the note with the
    // first.
    if (!e.Daten.Notiz.empty())
        Zeile.Out << "Notiz: " << SichtbarMehrzeilig(e.Daten.Notiz, "       ") << '\n';
    if (!e.Daten.Wiederholung.empty())
        Zeile.Out << "Wiederholung: " << Sichtbar(e.Daten.Wiederholung) << '\n';
    for (const std::chrono::minutes m : e.Daten.Erinnerungen)
        Zeile.Out << "Erinnerung: " << m.count() << " Minuten vorher\n";
    Zeile.Out << "Datei: " << Sichtbar(e.Sammlung + '/' + e.Datei) << '\n';
    return ExitOk;
}

int Aendern(TBefehlszeile& Zeile, const TOptionen& O)
{
    NurUid(Zeile, "aendern");
    if (O.Nur || O.Json)
        throw EEingabe("termin aendern kennt --nur und --json nicht");
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    const TTerminEintrag e = Eintrag(speicher, Zeile.Angaben[1], O.Sammlung);
    // An entry with unreadable parts is refused before anything is written. Loeschen does not ask
    // this, so such an appointment can still be deleted.
    if (!e.Schreibbar)
        throw EEingabe("der Termin " + Zitat(e.Uid) + " enthält Teile, die Kalender nicht lesen kann ("
            + e.Unlesbar + "); er wird nicht geändert");
    // Starts from the stored data, so whatever no option names keeps its value.
    TTerminDaten daten = e.Daten;
    Uebernehmen(daten, O);
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    // The version passed on belongs to the entry the data were copied from; the two must come from
    // the same lookup.
    return Geschrieben(speicher.Aendern(e.Uid, e.Version, daten, e.Sammlung), Zeile);
}

int Loeschen(TBefehlszeile& Zeile, const TOptionen& O)
{
    NurUid(Zeile, "loeschen");
    if (O.Datum || O.Bis || O.Ort || O.Notiz || O.Wiederholung || O.Titel || O.Json || !O.Erinnerungen.empty())
        throw EEingabe("termin loeschen kennt nur --nur und --sammlung");
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    const TTerminEintrag e = Eintrag(speicher, Zeile.Angaben[1], O.Sammlung);
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    // Without --nur the whole appointment goes, including every occurrence of a repeating one.
    if (!O.Nur)
        return Geschrieben(speicher.Loeschen(e.Uid, e.Version, e.Sammlung), Zeile);
    const std::chrono::sys_days tag = TerminDatum(*O.Nur);
    if (!e.Wiederholt)
        throw EEingabe("--nur gilt nur für einen sich wiederholenden Termin");
    // The UID alone is not enough, since several collections may hold it. An occurrence matches
    // only by its first day: one running from 3 to 6 January is found with 3 January, not with 4
    // January. Its RecurrenceId then tells the store which occurrence to drop.
    for (const TInstanz& i : speicher.Tag(tag).Instanzen)
        if (i.Uid == e.Uid && i.Sammlung == e.Sammlung && i.ErsterTag == tag)
            return Geschrieben(speicher.LoeschenInstanz(e.Uid, e.Version, i.RecurrenceId, e.Sammlung), Zeile);
    throw EEingabe("der Termin " + Zitat(e.Uid) + " findet am " + Iso8601Datum(tag) + " nicht statt");
}

int Ausfuehren(TBefehlszeile& Zeile)
{
    TOptionen o;
    // Returns true for an option it has taken and false for one it does not know. --erinnerung
    // stands outside the EinmalIn table because it may be repeated, each value being appended.
    const auto option = [&](TOption& Option) {
        if (Option.EinmalIn({ { "--datum", &o.Datum }, { "--bis", &o.Bis }, { "--ort", &o.Ort },
                { "--notiz", &o.Notiz }, { "--wiederholung", &o.Wiederholung }, { "--sammlung", &o.Sammlung },
                { "--titel", &o.Titel }, { "--nur", &o.Nur } }))
            return true;
        if (Option.Name == "--erinnerung")
            o.Erinnerungen.push_back(Option.Wert());
        else if (Option.Text == "--json")
            o.Json = true;
        else
            return false;
        return true;
    };
    // When Lies returns false, the command ends successfully without running a handler.
    if (!Zeile.Lies(option))
        return ExitOk;
    const std::string_view was = Zeile.Angaben.empty() ? std::string_view() : Zeile.Angaben[0];
    if (was == "neu")
        return Neu(Zeile, o);
    if (was == "pruefen" || was == "prüfen")
        return Pruefen(Zeile, o);
    if (was == "zeigen")
        return Zeigen(Zeile, o);
    if (was == "aendern" || was == "ändern")
        return Aendern(Zeile, o);
    if (was == "loeschen" || was == "löschen")
        return Loeschen(Zeile, o);
    if (was.empty())
        throw EEingabe("termin braucht neu, pruefen, zeigen, aendern oder loeschen (kalender-cli termin --help)");
    throw EEingabe("unbekannt: termin " + std::string(was) + " (erlaubt: neu, pruefen, zeigen, aendern oder loeschen)");
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlTermin { "termin", "einen eigenen Termin anlegen, zeigen, ändern oder löschen", HilfeTermin,
    64, Ausfuehren };
