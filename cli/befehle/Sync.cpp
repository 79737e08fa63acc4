// sync: every account's calendars with their servers, and the subscriptions.
#include "Abo.h"
#include "Befehl.h"
#include "CliJson.h"
#include "CliText.h"
#include "EigeneOrdner.h"
#include "KontoPflege.h"
#include "KontoSync.h"
#include "KontoZeile.h"
#include "Passwort.h"
#include "TerminText.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The options listed here have to match the ones the option lambda in Ausfuehren accepts. Exit
// status 1 is what a cleared alleOk returns there, and wrong input is raised as EEingabe.
constexpr std::string_view HilfeSync = R"(Aufruf: kalender-cli sync [--konto NAME] [--passwort-datei DATEI] [--loeschen-erlauben] [--json]

Gleicht die Kalender jedes Kontos (kalender-cli konto) in beide Richtungen
mit dem Server ab und holt die Abonnements (kalender-cli abo) neu, wo sie
sich geändert haben. Gemeldet werden je Sammlung, was geholt, gesendet und
gelöscht wurde, und jeder Konflikt. Wurde ein Termin hier und auf dem Server
geändert, werden beide Änderungen zusammengeführt (hier der Titel, dort der
Ort; dort ein Tag einer Serie verschoben, hier ein anderer gelöscht). Nur wo
dieselbe Angabe desselben Tages verschieden geändert wurde, gilt die Fassung
des Servers, und die eigene bleibt als „Konflikt: …“ daneben erhalten, nur
für diesen Tag; verloren geht nichts. Derselbe Inhalt in anderen Bytes (eine
andere Reihenfolge der Zeilen, ein neuer Zeitstempel) ist keine Änderung.

Sind auf einer Seite alle Termine einer Sammlung verschwunden, die der
letzte Abgleich kannte (etwa nach einem versehentlichen rm oder mit einem
leeren Server), oder würde der Abgleich mehr als die Hälfte einer Seite mit
20 oder mehr Terminen löschen, ändert sync an dieser Sammlung nichts und
sagt es; erst mit --loeschen-erlauben wird dort gelöscht.

Gibt es den Kalender einer Sammlung auf dem Server nicht mehr, sagt sync
das einmal mit dem Weg weiter (Exit-Status 1); die Termine bleiben hier, und
spätere Läufe zeigen dafür nur eine Zeile, bis der Kalender wieder da ist.

  --konto NAME            nur dieses Konto (ohne die Abonnements)
  --passwort-datei DATEI  das Passwort steht in der ersten Zeile von DATEI
                          (mit mehreren Konten nur zusammen mit --konto)
  --loeschen-erlauben     auch eine geleerte Seite oder mehr als die Hälfte
                          einer Sammlung auf der anderen Seite löschen
  --json                  der Bericht als JSON
  -h, --help              diese Hilfe

Das Passwort kommt sonst aus dem Schlüsselbund des Desktops (Secret Service)
oder aus dem Terminal (ohne Anzeige).
Gleicht gerade ein anderes Programm (das Fenster, eine andere
Kommandozeile) dasselbe Konto ab, wartet sync bis zu 10 Minuten darauf.
Exit-Status: 0 alles abgeglichen, 1 ein Server (in der Meldung genannt) oder
eine Datei versagte oder eine Sammlung wurde vor dem Löschen angehalten,
2 falsche Eingabe.
)";

// Konto and PasswortDatei are views without text of their own, so what Option.Wert() returned must
// stay alive for the whole run. An empty Konto selects every account and also the subscriptions.
struct TOptionen {
    std::optional<std::string_view> Konto, PasswortDatei;
    bool Json = false;
    bool LoeschenErlaubt = false;
};

// How long sync waits for another run of the same account: 10 minutes, or
// KALENDER_SYNC_WARTEN seconds (for the tests).
int WartenMs()
{
    // An empty variable counts as unset. Text that is no number reads as 0, which means no
    // waiting, and the clamp comes before the multiplication: 5 gives 5000 ms, 7200 is cut to 3600
    // and gives 3,600,000 ms, which still fits an int.
    if (const char* s = std::getenv("KALENDER_SYNC_WARTEN"); s && *s)
        return std::clamp(std::atoi(s), 0, 3600) * 1000;
    return 10 * 60 * 1000;
}

// Starting from TJson::array() keeps an empty list an array in the report, so readers of the JSON
// can loop over it without a special case.
TJson Liste(const std::vector<std::string>& Zeilen)
{
    TJson l = TJson::array();
    for (const std::string& z : Zeilen)
        l.push_back(z);
    return l;
}

// Works in three stages: check the input, sync the selected accounts one after the other, then
// fetch the subscriptions. The input errors raised here as EEingabe come before the first server
// is contacted. Failures reported later are only noted through fehler, so one failing collection
// doesn't keep the following accounts from their turn.
int Ausfuehren(TBefehlszeile& Zeile)
{
    TOptionen o;
    // Returning false tells Lies that the option isn't one of sync's own.
    const auto option = [&](TOption& Option) {
        if (Option.Name == "--konto")
            o.Konto = Option.Wert();
        else if (Option.Name == "--passwort-datei")
            o.PasswortDatei = Option.Wert();
        else if (Option.Text == "--json")
            o.Json = true;
        else if (Option.Text == "--loeschen-erlauben")
            o.LoeschenErlaubt = true;
        else
            return false;
        return true;
    };
    // A false from Lies ends the run with success before any account is loaded or changed.
    if (!Zeile.Lies(option))
        return ExitOk;
    TQtKern qt;
    const TKonten konten = KontenLaden(Zeile.Err);
    std::vector<TKonto> auswahl;
    // The accounts are copied into auswahl, so the loop below works the same way for one named
    // account and for all of them. A null pointer means the name is unknown, which is an input
    // error and not an empty run.
    if (o.Konto) {
        const TKonto* k = konten.Konto(Q8(*o.Konto));
        if (!k)
            throw EEingabe("kein Konto " + Zitat(*o.Konto) + " (kalender-cli konto liste)");
        auswahl.push_back(*k);
    } else {
        auswahl = konten.Konten;
    }
    // One file holds one password, which would otherwise be used for every selected account. The
    // count decides, not --konto: with a single account set up, --passwort-datei works without
    // naming it.
    if (o.PasswortDatei && auswahl.size() > 1)
        throw EEingabe("--passwort-datei gilt für ein Konto; mit mehreren Konten bitte --konto NAME dazu");
    std::optional<std::string> dateiPasswort;
    if (o.PasswortDatei)
        dateiPasswort = PasswortAusDatei(*o.PasswortDatei, Zeile.Err);
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);

    bool alleOk = true;
    TJson jsonKonten = TJson::array();
    // Only this lambda clears alleOk and thereby turns the exit status to 1. Hints write to
    // Zeile.Err directly and leave the status alone, so a new message has to choose its way with
    // that in mind.
    const auto fehler = [&](const std::string& Text) {
        Zeile.Err << CliProgramm << ": " << Text << '\n';
        alleOk = false;
    };
    for (const TKonto& k : auswahl) {
        TZugang z = KontoZugang(k, {});
        // The sources are tried in a fixed order, and the first that delivers wins: the file, the
        // stored password, the terminal. With a password file the other two aren't asked at all,
        // which lets sync run without anyone at the keyboard.
        if (dateiPasswort) {
            z.Passwort = Q8(*dateiPasswort);
        } else if (const TPasswortAntwort p = PasswortLesen(k.Name); p.Ok) {
            z.Passwort = p.Passwort;
        } else if (const auto t = PasswortVomTerminal(U8(k.Benutzer + u'@' + k.Adresse.host()), Zeile.Err)) {
            z.Passwort = Q8(*t);
        } else if (!k.Benutzer.isEmpty()) {
            // p from the branch above is still in scope here, so the hint can say why the stored
            // password wasn't available. The account is synced all the same, without a password;
            // one without a user name gets no hint.
            Zeile.Err << CliProgramm << ": Hinweis: kein Passwort für " << Zitat(U8(k.Name)) << " (" << U8(p.Meldung)
                      << "); es geht ohne weiter\n";
        }
        // The flush brings the message out before the wait begins, not after it. The lambda holds
        // references to k and Zeile, so it may be called only while this account is being handled.
        const auto wartet = [&] {
            Zeile.Err << CliProgramm << ": Konto " << Zitat(U8(k.Name))
                      << " wird gerade anderswo abgeglichen (im Fenster oder auf einer anderen Kommandozeile); "
                         "sync wartet darauf …\n";
            Zeile.Err.flush();
        };
        // The permission to delete is set on each order, so --loeschen-erlauben applies to all
        // collections of the selected accounts. Together with --konto it stays limited to that
        // account.
        std::vector<TSyncAuftrag> auftraege = KontoAuftraege(k);
        for (TSyncAuftrag& a : auftraege)
            a.LoeschenErlaubt = o.LoeschenErlaubt;
        // The time limit is handed over anew for each account, so it bounds the wait per account
        // and not the whole run: two busy accounts may take up to 20 minutes of waiting.
        const std::vector<TSyncBericht> berichte
            = KontoSynchronisieren(z, StandardOrte(), auftraege, nullptr, WartenMs(), wartet);
        TJson jsonSammlungen = TJson::array();
        // SchonGemeldet is tested before Ok, so a calendar already told gets its own line and not
        // that of a failed run. A failed run that fetched 3 appointments prints "nicht
        // abgeschlossen; bis dahin 3 geholt"; one with all counters at 0 and no conflict prints no
        // summary and appears only on standard error.
        for (const TSyncBericht& b : berichte) {
            if (b.SchonGemeldet) {
                // The calendar deleted on the server, told with what to do by an earlier run: a line, no failure.
                if (!o.Json)
                    Zeile.Out << b.Sammlung << " (" << U8(k.Name)
                              << "): nicht abgeglichen, der Kalender ist auf dem Server gelöscht (schon gemeldet); "
                                 "die Termine bleiben hier\n";
            } else if (!o.Json && !b.Ok) {
                // A failed run says so (on standard error, below) and reads as no finished one here.
                if (b.Geholt + b.Gesendet + b.HierGeloescht + b.DortGeloescht > 0 || !b.Konflikte.empty())
                    Zeile.Out << b.Sammlung << " (" << U8(k.Name) << "): nicht abgeschlossen; bis dahin " << b.Geholt
                              << " geholt, " << b.Gesendet << " gesendet, " << b.HierGeloescht << " hier gelöscht, "
                              << b.DortGeloescht << " auf dem Server gelöscht, " << b.Konflikte.size()
                              << (b.Konflikte.size() == 1 ? " Konflikt\n" : " Konflikte\n");
            } else if (!o.Json) {
                // A finished run prints its line even when all counters are 0, so the user sees
                // that the collection was looked at.
                Zeile.Out << b.Sammlung << " (" << U8(k.Name) << "): " << b.Geholt << " geholt, " << b.Gesendet
                          << " gesendet, " << b.HierGeloescht << " hier gelöscht, " << b.DortGeloescht
                          << " auf dem Server gelöscht, " << b.Konflikte.size()
                          << (b.Konflikte.size() == 1 ? " Konflikt\n" : " Konflikte\n");
            }
            // Conflicts and rejections are listed for failed runs too, since they may have
            // happened before the failure. The JSON below takes the same strings without Sichtbar.
            if (!o.Json) {
                for (const std::string& x : b.Konflikte)
                    Zeile.Out << "  Konflikt: " << Sichtbar(x) << '\n';
                for (const std::string& x : b.Abgelehnt)
                    Zeile.Out << "  Abgelehnt: " << Sichtbar(x) << '\n';
            }
            // The same kind of message is a hint after a finished run and a failure after an
            // unfinished one. SchonGemeldet isn't asked here, so such a report leaves the exit
            // status alone only if it brings no message and no Frage.
            for (const std::string& m : b.Meldungen)
                if (b.Ok)
                    Zeile.Err << CliProgramm << ": Hinweis: " << m << '\n';
                else
                    fehler("Konto " + Zitat(U8(k.Name)) + ", Sammlung " + Zitat(b.Sammlung) + ": " + m);
            // Only whether Frage is filled matters; its text isn't printed. The advice goes
            // through fehler, so a collection held back makes the exit status 1.
            if (!b.Frage.empty())
                fehler("Wenn das gewollt ist: kalender-cli sync --loeschen-erlauben");
            // Without this line a failed report that brings no message would end in exit status 0.
            // The calendar already told is left out on purpose, as it is no new failure.
            if (!b.Ok && b.Meldungen.empty() && !b.SchonGemeldet)
                fehler("Konto " + Zitat(U8(k.Name)) + ", Sammlung " + Zitat(b.Sammlung) + ": nicht abgeschlossen");
            // Built with or without --json, but printed only with it. "ok" is the collection's own
            // result, so it can be false for a calendar already told while the overall "ok" stays
            // true.
            TJson j;
            j["sammlung"] = b.Sammlung;
            j["ok"] = b.Ok;
            j["kalender_weg"] = b.KalenderWeg;
            j["geholt"] = b.Geholt;
            j["gesendet"] = b.Gesendet;
            j["hier_geloescht"] = b.HierGeloescht;
            j["dort_geloescht"] = b.DortGeloescht;
            j["konflikte"] = Liste(b.Konflikte);
            j["abgelehnt"] = Liste(b.Abgelehnt);
            j["meldungen"] = Liste(b.Meldungen);
            j["zurueckgehalten_hier"] = b.ZurueckHier;
            j["zurueckgehalten_dort"] = b.ZurueckDort;
            jsonSammlungen.push_back(j);
        }
        TJson j;
        j["name"] = U8(k.Name);
        j["sammlungen"] = jsonSammlungen;
        jsonKonten.push_back(j);
    }

    TJson jsonAbos = TJson::array();
    // With --konto the subscriptions are skipped and "abos" stays an empty array. The store is
    // created only if there is a subscription, and all of them share it.
    if (!o.Konto && !konten.Abos.empty()) {
        TTerminSpeicher speicher(StandardOrte());
        for (const TAbo& a : konten.Abos) {
            const TAboBericht b = AboAbrufen(a, speicher);
            // A failed fetch gets a line here only if it changed something: 2 new appointments
            // before the failure read "nicht abgeschlossen; bis dahin 2 neu, 0 geändert, 0
            // gelöscht". Otherwise only its messages on standard error tell of it.
            if (!o.Json && (b.Ok || b.Neu + b.Geaendert + b.Geloescht > 0)) {
                Zeile.Out << a.Ordner << " (Abonnement " << Zitat(Sichtbar(U8(a.Name))) << "): ";
                if (b.Unveraendert && b.Ok)
                    Zeile.Out << "unverändert\n";
                else
                    Zeile.Out << (b.Ok ? "" : "nicht abgeschlossen; bis dahin ") << b.Neu << " neu, " << b.Geaendert
                              << " geändert, " << b.Geloescht << " gelöscht\n";
            }
            // Unlike with the accounts, a message counts as a failure here even if b.Ok is set.
            for (const std::string& m : b.Meldungen)
                fehler(m);
            TJson j;
            j["name"] = U8(a.Name);
            j["sammlung"] = a.Ordner;
            j["ok"] = b.Ok;
            j["unveraendert"] = b.Unveraendert;
            j["neu"] = b.Neu;
            j["geaendert"] = b.Geaendert;
            j["geloescht"] = b.Geloescht;
            j["meldungen"] = Liste(b.Meldungen);
            jsonAbos.push_back(j);
        }
    }
    // The report is written once, at the end. Every other output to Zeile.Out above is held back
    // under --json, so standard output carries a single JSON value; new output there needs the
    // same condition.
    if (o.Json) {
        TJson j;
        j["ok"] = alleOk;
        j["konten"] = jsonKonten;
        j["abos"] = jsonAbos;
        Zeile.Out << JsonZeile(j);
    } else if (auswahl.empty() && konten.Abos.empty()) {
        // Reached only without --konto, because a named account is always in auswahl. Having
        // nothing to sync is no failure.
        Zeile.Out << "Keine Konten und keine Abonnements (kalender-cli konto hinzufuegen, kalender-cli abo "
                     "hinzufuegen).\n";
    }
    return alleOk ? ExitOk : ExitFehler;
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlSync { "sync", "die Kalender der Konten abgleichen und die Abonnements holen", HilfeSync, 0,
    Ausfuehren };
