// abo: calendar subscriptions: hinzufuegen, liste, entfernen.
#include "Abo.h"
#include "Befehl.h"
#include "CalDavKonto.h"
#include "CliText.h"
#include "EigeneOrdner.h"
#include "KontoPflege.h"
#include "KontoSync.h"
#include "KontoZeile.h"
#include "TerminText.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr std::string_view HilfeAbo = R"(Aufruf: kalender-cli abo hinzufuegen URL [--name NAME]
       kalender-cli abo liste
       kalender-cli abo entfernen NAME

Abonnierte Kalender: eine iCalendar-Adresse (https://… oder webcal://…; ohne
sie davor, etwa example.org/ferien.ics, gilt https://), etwa die
Schulferien eines Landes oder die Spiele eines Vereins. Ihre Termine
liegen in einer eigenen Sammlung, die nur zu lesen ist; kalender-cli sync
holt sie neu, wenn sich am Server etwas geändert hat.

  --name NAME   der Name des Abonnements und seiner Sammlung (Vorgabe: der
                Name, den der Kalender selbst nennt, sonst die Adresse)
  -h, --help    diese Hilfe

entfernen löscht auch die Sammlung des Abonnements; ihre Termine kommen vom
Server und lassen sich wieder abonnieren.
Exit-Status: 0 gut, 1 der Server oder eine Datei versagte, 2 falsche Eingabe.
)";

// Checks run from cheap to costly: the number of arguments, the address and the form of the name
// come before any configuration is read or the server is asked. Wrong input throws EEingabe, while
// a failing server or file prints its message and returns ExitFehler, which keeps the two exit
// states of the help text apart.
int Hinzufuegen(TBefehlszeile& Zeile, std::optional<std::string_view> Name)
{
    if (Zeile.Angaben.size() < 2)
        throw EEingabe("abo hinzufuegen braucht eine Adresse (z. B. webcal://example.org/ferien.ics)");
    if (Zeile.Angaben.size() > 2)
        throw EEingabe("zu viele Angaben für abo hinzufuegen: " + Zitat(Zeile.Angaben[2]));
    QString meldung;
    const QUrl url = AboAdresse(Q8(Zeile.Angaben[1]), meldung);
    if (url.isEmpty())
        throw EEingabe(AlsZeile(U8(meldung)));
    if (Name)
        if (const QString f = NamensFehler(Q8(*Name)); !f.isEmpty())
            throw EEingabe(AlsZeile(U8(f)));
    TQtKern qt;
    TKonten konten = KontenLaden(Zeile.Err);
    // A name given with --name is never altered, so a taken one is refused here, before the
    // address is fetched.
    if (Name && konten.Abo(Q8(*Name)))
        throw EEingabe("ein Abonnement " + Zitat(*Name) + " gibt es schon (kalender-cli abo liste)");
    QString eigenerName;
    // AboPruefen also delivers the name the calendar gives itself, which the choice of name below
    // depends on; nothing has been created yet when it fails.
    if (!AboPruefen(url, eigenerName, meldung)) {
        Zeile.Err << CliProgramm << ": " << U8(meldung) << '\n';
        return ExitFehler;
    }
    TAbo abo;
    abo.Adresse = url;
    abo.Name = Name ? Q8(*Name) : !NamensFehler(eigenerName).isEmpty() ? url.host() + url.path() : eigenerName;
    // A derived name that is taken gets a number, counted up from 2: with "Ferien" and "Ferien
    // (2)" subscribed, the next one becomes "Ferien (3)".
    for (int n = 2; !Name && konten.Abo(abo.Name); ++n)
        abo.Name = (eigenerName.isEmpty() ? url.host() + url.path() : eigenerName) + QStringLiteral(" (%1)").arg(n);
    if (konten.Abo(abo.Name))
        throw EEingabe("ein Abonnement " + Zitat(Sichtbar(U8(abo.Name))) + " gibt es schon (kalender-cli abo liste)");

    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    TAboBericht b;
    QString hinweis;
    // The same string served AboAdresse and AboPruefen, so it is emptied to keep an older text out
    // of what is printed when AboAnlegen fails.
    meldung.clear();
    const bool angelegt = AboAnlegen(konten, abo, speicher, b, meldung, hinweis);
    // The hint does not depend on success, so it is printed before the result is looked at.
    if (!hinweis.isEmpty())
        Zeile.Err << CliProgramm << ": Hinweis: " << U8(hinweis) << '\n';
    if (!angelegt) {
        // The message may hold several lines; each gets the program name in front of it.
        for (const QString& m : meldung.split(u'\n'))
            Zeile.Err << CliProgramm << ": " << U8(m) << '\n';
        return ExitFehler;
    }
    // The folder was not set above; it is what AboAnlegen entered in abo.
    const std::string& ordner = abo.Ordner;
    Zeile.Out << "Abonnement " << Zitat(Sichtbar(U8(abo.Name))) << " in der Sammlung " << Zitat(ordner) << " (nur zu lesen): "
              << b.Neu << (b.Neu == 1 ? " Termin" : " Termine");
    if (b.Unlesbar > 0)
        Zeile.Out << ", " << b.Unlesbar << " nicht lesbar";
    Zeile.Out << ".\n";
    return ExitOk;
}

// Works from the saved configuration alone: neither the server nor the stored appointments are
// read.
int Liste(TBefehlszeile& Zeile)
{
    if (Zeile.Angaben.size() > 1)
        throw EEingabe("zu viele Angaben für abo liste: " + Zitat(Zeile.Angaben[1]));
    const TKonten konten = KontenLaden(Zeile.Err);
    // toDisplayString leaves out a password that the address may carry.
    for (const TAbo& a : konten.Abos)
        Zeile.Out << Sichtbar(U8(a.Name)) << ": " << U8(a.Adresse.toDisplayString()) << " → Sammlung " << Zitat(a.Ordner) << '\n';
    if (konten.Abos.empty())
        Zeile.Out << "Keine Abonnements (kalender-cli abo hinzufuegen URL).\n";
    return ExitOk;
}

int Entfernen(TBefehlszeile& Zeile)
{
    if (Zeile.Angaben.size() < 2)
        throw EEingabe("abo entfernen braucht den Namen des Abonnements (kalender-cli abo liste)");
    if (Zeile.Angaben.size() > 2)
        throw EEingabe("zu viele Angaben für abo entfernen: " + Zitat(Zeile.Angaben[2]));
    TKonten konten = KontenLaden(Zeile.Err);
    const TAbo* a = konten.Abo(Q8(Zeile.Angaben[1]));
    if (!a)
        throw EEingabe("kein Abonnement " + Zitat(Zeile.Angaben[1]) + " (kalender-cli abo liste)");
    // The pointer leads into konten, which AboEntfernen gets in order to change it; the copied
    // name stays valid when the entry goes.
    const QString name = a->Name;
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    // Starts empty and receives the removed entry, from which the closing line takes name and
    // folder after konten no longer has them.
    TAbo abo;
    QString meldung, hinweis;
    const bool ok = AboEntfernen(konten, name, speicher, abo, meldung, hinweis);
    if (!hinweis.isEmpty())
        Zeile.Err << CliProgramm << ": Hinweis: " << U8(hinweis) << '\n';
    if (!ok) {
        Zeile.Err << CliProgramm << ": " << U8(meldung) << '\n';
        return ExitFehler;
    }
    Zeile.Out << "Abonnement " << Zitat(Sichtbar(U8(abo.Name))) << " mit der Sammlung " << Zitat(abo.Ordner) << " entfernt.\n";
    return ExitOk;
}

// The first argument is the action, so the methods called from here find their own argument at
// index 1 and count it in when they check the number.
int Ausfuehren(TBefehlszeile& Zeile)
{
    std::optional<std::string_view> name;
    const auto option = [&](TOption& Option) { return Option.EinmalIn({ { "--name", &name } }); };
    if (!Zeile.Lies(option))
        return ExitOk;
    // Without an action the view stays empty, matches none of the comparisons and ends in the
    // message that lists the choices.
    const std::string_view was = Zeile.Angaben.empty() ? std::string_view() : Zeile.Angaben[0];
    // Checked before the action is chosen, so --name is refused for liste and entfernen instead of
    // being ignored. Both spellings of hinzufuegen have to be named here as well as below.
    if (was != "hinzufuegen" && was != "hinzufügen" && name)
        throw EEingabe("--name gilt nur für abo hinzufuegen");
    if (was == "hinzufuegen" || was == "hinzufügen")
        return Hinzufuegen(Zeile, name);
    if (was == "liste")
        return Liste(Zeile);
    if (was == "entfernen")
        return Entfernen(Zeile);
    if (was.empty())
        throw EEingabe("abo braucht hinzufuegen, liste oder entfernen (kalender-cli abo --help)");
    throw EEingabe("unbekannt: abo " + std::string(was) + " (erlaubt: hinzufuegen, liste oder entfernen)");
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlAbo { "abo", "Kalender abonnieren (https://, webcal://), auflisten oder entfernen", HilfeAbo,
    2, Ausfuehren };
