// konto: CalDAV accounts: hinzufuegen, liste, entfernen.
#include "Befehl.h"
#include "CalDavKonto.h"
#include "CliText.h"
#include "EigeneOrdner.h"
#include "KontoPflege.h"
#include "KontoSync.h"
#include "KontoZeile.h"
#include "Passwort.h"
#include "SyncStatus.h"
#include "TerminText.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view HilfeKonto = R"(Aufruf: kalender-cli konto hinzufuegen URL --benutzer NAME [--kalender NAME]... [--passwort-datei DATEI]
           [--name NAME] [--fingerabdruck SHA256]
       kalender-cli konto liste
       kalender-cli konto entfernen NAME [--lokal-loeschen]

Konten bei CalDAV-Servern (Nextcloud, mailbox.org, Posteo, GMX, web.de,
Synology, Radicale …), deren Kalender kalender-cli sync abgleicht.

hinzufuegen sucht unter URL (die Adresse des Anbieters genügt) die Kalender
des Benutzers und legt für jeden eine Sammlung an, ohne Rückfrage: alle oder
die mit --kalender gewählten. Das Passwort kommt aus dem Schlüsselbund, aus
--passwort-datei oder aus dem Terminal (ohne Anzeige) und wird im
Schlüsselbund des Desktops (Secret Service) abgelegt, nie in einer Datei;
ohne Schlüsselbund wird es nicht aufbewahrt.

  --benutzer NAME          der Benutzername beim Server
  --kalender NAME          nur diesen Kalender (Anzeigename); mehrmals für mehrere
  --passwort-datei DATEI   das Passwort steht in der ersten Zeile von DATEI
  --name NAME              der Name des Kontos (Vorgabe BENUTZER@SERVER)
  --fingerabdruck SHA256   dem Zertifikat des Servers mit diesem Fingerabdruck
                           vertrauen, auch wenn das System es nicht kennt
  --lokal-loeschen         bei entfernen: auch die Sammlungen des Kontos mit
                           ihren Terminen löschen (Vorgabe: sie bleiben als
                           eigene Sammlungen)
  -h, --help               diese Hilfe

Die Konten stehen in $XDG_CONFIG_HOME/kalender/konten.ini (meist
~/.config/kalender/konten.ini).
Exit-Status: 0 gut, 1 der Server oder eine Datei versagte, 2 falsche Eingabe.
)";

// An empty optional means the option was not given, which lets each action refuse options that do
// not belong to it. The views do not own their text and must not outlive the command line.
struct TOptionen {
    std::optional<std::string_view> Benutzer, PasswortDatei, Name, Fingerabdruck;
    std::vector<std::string_view> Kalender;
    bool LokalLoeschen = false;
};

QUrl KontoAdresse(std::string_view Text)
{
    QString meldung;
    // The :: selects the global function of the same name. Its empty result with a message becomes
    // an EEingabe here, so callers in this namespace get a usable address or an exception.
    const QUrl u = ::KontoAdresse(Q8(Text), false, meldung);
    if (u.isEmpty())
        throw EEingabe(U8(meldung));
    return u;
}

// Brings a fingerprint into one form, lower case without separators, so "AB:CD" and "ab cd" both
// become "abcd". SHA-256 has 32 bytes, hence exactly 64 digits.
QByteArray Fingerabdruck(std::string_view Text)
{
    QByteArray f;
    for (const char c : Text)
        if (c != ':' && c != ' ')
            f += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    // A foreign character was kept above and fails the digit test; an empty or shortened text
    // fails on its length.
    bool hex = f.size() == 64;
    for (const char c : f)
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!hex)
        throw EEingabe(Zitat(Text) + " ist kein SHA-256-Fingerabdruck (64 Hexadezimalziffern)");
    return f;
}

// The order matters: input is checked first, then the password is found, the server is asked for
// its calendars, the account and its collections are created, and only then is the password
// stored. A failure on the way therefore leaves no later step done.
int Hinzufuegen(TBefehlszeile& Zeile, const TOptionen& O)
{
    if (O.LokalLoeschen)
        throw EEingabe("--lokal-loeschen gilt nur für konto entfernen");
    if (Zeile.Angaben.size() < 2)
        throw EEingabe("konto hinzufuegen braucht die Adresse des Servers (z. B. https://cloud.example.org)");
    if (Zeile.Angaben.size() > 2)
        throw EEingabe("zu viele Angaben für konto hinzufuegen: " + Zitat(Zeile.Angaben[2]));
    if (!O.Benutzer)
        throw EEingabe("konto hinzufuegen braucht --benutzer NAME");
    // Holds what is needed to reach the server, including the password; konto below holds what is
    // to be saved.
    TZugang z;
    z.Adresse = KontoAdresse(Zeile.Angaben[1]);
    z.Benutzer = Q8(*O.Benutzer);
    if (O.Fingerabdruck)
        z.Fingerabdruck = Fingerabdruck(*O.Fingerabdruck);
    TKonto konto;
    konto.Name = O.Name ? Q8(*O.Name) : KontoStandardName(z.Adresse, z.Benutzer);
    // The derived name goes through the same check as one given with --name.
    if (const QString f = NamensFehler(konto.Name); !f.isEmpty())
        throw EEingabe(AlsZeile(U8(f)));
    if (const QString f = NamensFehler(z.Benutzer); !f.isEmpty() && !z.Benutzer.isEmpty())
        throw EEingabe("der Benutzername " + Zitat(*O.Benutzer) + " ist so nicht verwendbar");
    std::optional<std::string> dateiPasswort;
    // Read before the server is contacted, since a file named by the user takes precedence over
    // keyring and terminal.
    if (O.PasswortDatei)
        dateiPasswort = PasswortAusDatei(*O.PasswortDatei, Zeile.Err);

    TQtKern qt;
    TKonten konten = KontenLaden(Zeile.Err);
    // Has to precede the password lookup: the keyring is searched by account name, so a taken name
    // could bring up the password of the existing account.
    if (konten.Konto(konto.Name))
        throw EEingabe("ein Konto " + Zitat(U8(konto.Name)) + " gibt es schon (kalender-cli konto liste)");

    // Remembers where the password came from, so one found in the keyring is not written back at
    // the end.
    bool ausSchluesselbund = false;
    // The first source that delivers wins: file, keyring, terminal. If none does, the password
    // stays empty and the server is asked all the same.
    if (dateiPasswort) {
        z.Passwort = Q8(*dateiPasswort);
    } else if (const TPasswortAntwort p = PasswortLesen(konto.Name); p.Ok) {
        z.Passwort = p.Passwort;
        ausSchluesselbund = true;
    } else if (const auto t = PasswortVomTerminal(U8(z.Benutzer + u'@' + z.Adresse.host()), Zeile.Err)) {
        z.Passwort = Q8(*t);
    }

    TKontoInfo info;
    QString meldung;
    {
        // The client exists only within this block and is gone before any local data is changed.
        TDavKlient klient(z);
        if (!KontoEntdecken(klient, info, meldung)) {
            Zeile.Err << CliProgramm << ": " << U8(meldung) << '\n';
            // An untrusted certificate: its fingerprint, for the user who checked it and chooses to trust it.
            if (const THttpAntwort a = klient.Anfrage("OPTIONS", z.Adresse); !a.Zertifikat.isEmpty())
                Zeile.Err << CliProgramm << ": der Fingerabdruck (SHA-256) dieses Zertifikats ist "
                          << a.Zertifikat.toStdString()
                          << "; wer ihn beim Betreiber des Servers geprüft hat, vertraut ihm mit --fingerabdruck\n";
            // The missing password is mentioned as a further possible cause, next to the server's
            // message.
            if (z.Passwort.isEmpty())
                Zeile.Err << CliProgramm << ": es war kein Passwort angegeben (--passwort-datei DATEI, oder im Terminal)\n";
            return ExitFehler;
        }
    }
    // Without --kalender all calendars found are taken; otherwise the list follows the order of
    // the options.
    std::vector<TKalenderInfo> gewaehlt;
    if (O.Kalender.empty()) {
        gewaehlt.assign(info.Kalender.begin(), info.Kalender.end());
    } else {
        for (const std::string_view name : O.Kalender) {
            // The display name must match exactly; if several calendars share it, the first one is
            // taken.
            const auto k = std::find_if(info.Kalender.begin(), info.Kalender.end(),
                [&](const TKalenderInfo& K) { return K.Anzeigename == Q8(name); });
            // The error lists the names that exist, so the user can correct the option without
            // another query.
            if (k == info.Kalender.end()) {
                std::string da;
                for (const TKalenderInfo& i : info.Kalender)
                    da += (da.empty() ? "" : ", ") + Zitat(Sichtbar(U8(i.Anzeigename)));
                throw EEingabe("den Kalender " + Zitat(name) + " hat das Konto nicht (da sind: "
                    + (da.empty() ? "keine" : da) + ")");
            }
            // Compared by address, so naming the same calendar twice does not create two
            // collections for it.
            if (std::none_of(gewaehlt.begin(), gewaehlt.end(), [&](const TKalenderInfo& G) { return G.Url == k->Url; }))
                gewaehlt.push_back(*k);
        }
    }
    // Can only happen without --kalender, because each name given there has either added a
    // calendar or thrown.
    if (gewaehlt.empty()) {
        Zeile.Err << CliProgramm << ": unter " << U8(z.Adresse.toDisplayString())
                  << " hat der Benutzer keinen Kalender mit Terminen\n";
        return ExitFehler;
    }

    // Address, user and fingerprint go over to the account to be saved; the password stays behind
    // in z.
    konto.Adresse = z.Adresse;
    konto.Benutzer = z.Benutzer;
    konto.Fingerabdruck = z.Fingerabdruck;
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    QString meldungAnlegen, hinweis;
    // Besides saving the account, this enters the calendars with their folders in konto, which the
    // output below reads.
    const bool angelegt = KontoAnlegen(konten, konto, gewaehlt, speicher, meldungAnlegen, hinweis);
    if (!hinweis.isEmpty())
        Zeile.Err << CliProgramm << ": Hinweis: " << U8(hinweis) << '\n';
    if (!angelegt) {
        Zeile.Err << CliProgramm << ": " << U8(meldungAnlegen) << '\n';
        return ExitFehler;
    }

    Zeile.Out << "Konto " << Zitat(U8(konto.Name)) << " angelegt mit " << gewaehlt.size()
              << (gewaehlt.size() == 1 ? " Kalender:\n" : " Kalendern:\n");
    // Both lists are read with one index: konto.Kalender must have an entry for each chosen
    // calendar, in the same order, or the folders shown would belong to the wrong calendars.
    for (std::size_t i = 0; i < gewaehlt.size(); ++i)
        Zeile.Out << "  " << Sichtbar(U8(gewaehlt[i].Anzeigename)) << " → Sammlung " << Zitat(konto.Kalender[i].Ordner)
                  << (gewaehlt[i].NurLesen ? " (auf dem Server nur zu lesen)" : "") << '\n';
    // Stored only now that the account exists, so a failed attempt leaves no password behind. An
    // empty one is not stored. If storing fails, the account remains and the command still
    // succeeds, with a note on how sync gets the password.
    if (!ausSchluesselbund && !z.Passwort.isEmpty()) {
        const TPasswortAntwort p = PasswortSpeichern(konto.Name, z.Passwort);
        if (p.Ok)
            Zeile.Out << "Das Passwort liegt im Schlüsselbund.\n";
        else
            Zeile.Out << "Das Passwort wurde nicht aufbewahrt (" << U8(p.Meldung)
                      << "); kalender-cli sync fragt im Terminal danach oder liest es mit --passwort-datei.\n";
    }
    Zeile.Out << "kalender-cli sync holt die Termine.\n";
    return ExitOk;
}

int Liste(TBefehlszeile& Zeile, const TOptionen& O)
{
    // Options are read before the action is known, so ones meant for other actions arrive here and
    // are refused instead of ignored.
    if (O.Benutzer || O.PasswortDatei || O.Name || O.Fingerabdruck || !O.Kalender.empty() || O.LokalLoeschen)
        throw EEingabe("konto liste kennt keine Optionen");
    if (Zeile.Angaben.size() > 1)
        throw EEingabe("zu viele Angaben für konto liste: " + Zitat(Zeile.Angaben[1]));
    const TKonten konten = KontenLaden(Zeile.Err);
    // Everything shown comes from the saved accounts; the server is not asked.
    for (const TKonto& k : konten.Konten) {
        Zeile.Out << U8(k.Name) << ": " << U8(k.Adresse.toDisplayString()) << ", Benutzer " << U8(k.Benutzer)
                  << (k.Fingerabdruck.isEmpty() ? "" : ", eigenes Zertifikat vertraut") << '\n';
        for (const TKontoKalender& c : k.Kalender)
            Zeile.Out << "  Sammlung " << Zitat(c.Ordner) << " ↔ " << U8(c.Url.toDisplayString()) << '\n';
    }
    if (konten.Konten.empty())
        Zeile.Out << "Keine Konten (kalender-cli konto hinzufuegen URL --benutzer NAME).\n";
    return ExitOk;
}

int Entfernen(TBefehlszeile& Zeile, const TOptionen& O)
{
    if (O.Benutzer || O.PasswortDatei || O.Name || O.Fingerabdruck || !O.Kalender.empty())
        throw EEingabe("konto entfernen kennt nur --lokal-loeschen");
    if (Zeile.Angaben.size() < 2)
        throw EEingabe("konto entfernen braucht den Namen des Kontos (kalender-cli konto liste)");
    if (Zeile.Angaben.size() > 2)
        throw EEingabe("zu viele Angaben für konto entfernen: " + Zitat(Zeile.Angaben[2]));
    TQtKern qt;
    TKonten konten = KontenLaden(Zeile.Err);
    // Kept as a separate string, independent of the entry in konten that is about to be removed.
    const QString name = Q8(Zeile.Angaben[1]);
    if (!konten.Konto(name))
        throw EEingabe("kein Konto " + Zitat(Zeile.Angaben[1]) + " (kalender-cli konto liste)");
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    TTerminSpeicher speicher(StandardOrte());
    // The appointments are read only if collections are to be deleted; otherwise the storage is
    // passed on unread.
    if (O.LokalLoeschen)
        LiesSpeicher(speicher, Zeile.Err);
    TKonto konto;
    QString meldung, hinweis;
    // Two results have to be told apart: an empty konto.Name means the account is still there,
    // while a filled one with ok false means it was removed but something after that failed.
    const bool ok = KontoEntfernen(konten, name, O.LokalLoeschen, speicher, konto, meldung, hinweis);
    if (!hinweis.isEmpty())
        Zeile.Err << CliProgramm << ": Hinweis: " << U8(hinweis) << '\n';
    if (konto.Name.isEmpty()) { // konten.ini not written: nothing changed
        Zeile.Err << CliProgramm << ": " << U8(meldung) << '\n';
        return ExitFehler;
    }
    // Done only once the account is really gone, since a remaining account still needs its
    // password. A failure here is a hint and does not change the exit status.
    if (const TPasswortAntwort p = PasswortLoeschen(konto.Name); !p.Ok)
        Zeile.Err << CliProgramm << ": Hinweis: " << U8(p.Meldung) << '\n';
    // Joined as a quoted list with commas for the closing message.
    std::string ordner;
    for (const TKontoKalender& c : konto.Kalender)
        ordner += (ordner.empty() ? "" : ", ") + Zitat(c.Ordner);
    if (!O.LokalLoeschen) {
        Zeile.Out << "Konto " << Zitat(U8(konto.Name)) << " entfernt; "
                  << (konto.Kalender.size() == 1 ? "die Sammlung " : "die Sammlungen ") << ordner
                  << " bleib" << (konto.Kalender.size() == 1 ? "t" : "en") << " als eigene.\n";
        return ExitOk;
    }
    // With --lokal-loeschen a partial failure prints every line of the message, then still reports
    // the removed account, and returns ExitFehler.
    if (!ok)
        for (const QString& m : meldung.split(u'\n'))
            Zeile.Err << CliProgramm << ": " << U8(m) << '\n';
    Zeile.Out << "Konto " << Zitat(U8(konto.Name)) << " mit " << (konto.Kalender.size() == 1 ? "der Sammlung " : "den Sammlungen ")
              << ordner << " entfernt.\n";
    return ok ? ExitOk : ExitFehler;
}

// Collects the options of all three actions in one TOptionen and passes it on; whether they suit
// the action is checked in the method that carries it out.
int Ausfuehren(TBefehlszeile& Zeile)
{
    TOptionen o;
    const auto option = [&](TOption& Option) {
        // These four hold a single value each. --kalender is handled separately because it may be
        // repeated, and every use adds to the list.
        if (Option.EinmalIn({ { "--benutzer", &o.Benutzer }, { "--passwort-datei", &o.PasswortDatei },
                { "--name", &o.Name }, { "--fingerabdruck", &o.Fingerabdruck } }))
            return true;
        if (Option.Name == "--kalender")
            o.Kalender.push_back(Option.Wert());
        else if (Option.Text == "--lokal-loeschen")
            o.LokalLoeschen = true;
        else
            return false;
        return true;
    };
    if (!Zeile.Lies(option))
        return ExitOk;
    // The action stands at index 0, so the server address or account name is expected at index 1.
    const std::string_view was = Zeile.Angaben.empty() ? std::string_view() : Zeile.Angaben[0];
    if (was == "hinzufuegen" || was == "hinzufügen")
        return Hinzufuegen(Zeile, o);
    if (was == "liste")
        return Liste(Zeile, o);
    if (was == "entfernen")
        return Entfernen(Zeile, o);
    if (was.empty())
        throw EEingabe("konto braucht hinzufuegen, liste oder entfernen (kalender-cli konto --help)");
    throw EEingabe("unbekannt: konto " + std::string(was) + " (erlaubt: hinzufuegen, liste oder entfernen)");
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlKonto { "konto", "Konten bei CalDAV-Servern hinzufügen, auflisten oder entfernen",
    HilfeKonto, 2, Ausfuehren };
