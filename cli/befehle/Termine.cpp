// termine: the appointments of a span; termine import and termine export.
#include "Befehl.h"
#include "CliJson.h"
#include "EigeneOrdner.h"
#include "KalenderDatei.h"
#include "TerminText.h"
#include "TerminZeit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lists the appointments of a span of days and moves appointments in and out of the store as
// iCalendar. Ausfuehren fills one TOptionen for all three commands and picks Import or Export by
// the first word; anything else goes to Liste. Each of them refuses options that do not belong to
// it before it opens the store, then loads it with LiesSpeicher. Days given by the user include
// the last one and become Berlin time spans that end at the start of the day after. Only import
// changes the store.
constexpr std::string_view HilfeTermine = R"(Aufruf: kalender-cli termine [VON [BIS]] [--sammlung NAME] [--json]
       kalender-cli termine import DATEI [--sammlung NAME]
       kalender-cli termine export [--sammlung NAME] [--von DATUM --bis DATUM] [--datei DATEI]

Die eigenen Termine, nach Beginn geordnet, eine Zeile je Termin; ein sich
wiederholender Termin mit jedem Vorkommen. Ohne Datum: heute und die
nächsten 30 Tage; mit VON allein: dieser Tag.

  --sammlung NAME  nur die Termine dieser Sammlung (Vorgabe: alle); bei
                   import die Sammlung, in die gelesen wird
  --json           eine Liste: uid, sammlung, titel, beginn, ende (ISO 8601
                   mit Zeitzone, ganztägig der erste und der letzte Tag),
                   ganztaegig, ort, notiz, wiederholung (die Regel oder null)
  --von DATUM      bei export: der erste Tag
  --bis DATUM      bei export: der letzte Tag
  --datei DATEI    bei export: in DATEI schreiben statt auf die Standardausgabe
  -h, --help       diese Hilfe

import liest eine iCalendar-Datei (.ics) in eine Sammlung (Vorgabe die erste,
sonst „Persönlich“; eine neue wird angelegt). Ein Termin, der schon da ist,
wird nur durch eine neuere Fassung ersetzt; zweimal eingelesen ergibt nichts
doppelt.

export schreibt die Termine als eine iCalendar-Datei auf die
Standardausgabe oder mit --datei in DATEI; mit --von und --bis nur die
Termine, die in diese Tage fallen.

Die Termine liegen in $XDG_DATA_HOME/kalender/termine (meist
~/.local/share/kalender/termine), eine .ics-Datei je Termin, wie khal und
vdirsyncer sie lesen.
)";

// An unset optional means not given. Von and Bis belong to export alone; the list takes its days
// as plain words. The views own no text, so the arguments must outlive this struct.
struct TOptionen {
    std::optional<std::string_view> Sammlung, Von, Bis, Datei;
    bool Json = false;
};

// The bytes of an iCalendar file to import: a regular file (no device, pipe
// or folder: /dev/zero would never end), its size checked before a byte is
// read, and never more read than the store takes (MaxDateiBytes).
std::string DateiInhalt(std::string_view Pfad)
{
    // open needs a terminated string, which a string_view does not promise.
    const std::string pfad(Pfad);
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // a pipe does not block the opening
    if (fd < 0)
        throw EEingabe("die Datei " + Zitat(Pfad) + " kann nicht gelesen werden");
    // The check runs on the open descriptor and not on the path, so the file examined is the one
    // that is read, even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EEingabe(Zitat(Pfad) + " ist keine gewöhnliche Datei; importiert werden nur .ics-Dateien");
    }
    // Refuses an oversized file before memory is set aside for it. The shift by 20 turns bytes
    // into whole MB, rounded down: 5767168 bytes are shown as 5 MB.
    if (static_cast<std::uintmax_t>(st.st_size) > MaxDateiBytes) {
        ::close(fd);
        throw EEingabe("die Datei " + Zitat(Pfad) + " ist zu groß (" + std::to_string(st.st_size >> 20)
            + " MB, höchstens " + std::to_string(MaxDateiBytes >> 20) + " MB)");
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t gelesen = 0;
    for (;;) {
        // A full buffer does not yet prove the end of the file, so it grows and read is asked
        // again. A file of 1000 bytes fills the buffer, which grows to 66536, and the next read
        // returns 0. Growth stops at one byte above the limit, which is enough to show that the
        // file is too large.
        if (gelesen == text.size()) {
            if (text.size() > MaxDateiBytes)
                break;
            text.resize(std::min(MaxDateiBytes + 1, text.size() + 65536)); // grown since fstat
        }
        const ssize_t n = ::read(fd, text.data() + gelesen, text.size() - gelesen);
        // A signal interrupted the call before any byte arrived; that is no error, and the read is
        // repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw EEingabe("die Datei " + Zitat(Pfad) + " kann nicht gelesen werden");
        }
        if (n == 0)
            break;
        gelesen += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The unfilled tail has to go before the size is compared. A file of exactly MaxDateiBytes
    // leaves a buffer one byte larger and would otherwise be refused.
    text.resize(gelesen);
    if (text.size() > MaxDateiBytes)
        throw EEingabe("die Datei " + Zitat(Pfad) + " ist zu groß (höchstens " + std::to_string(MaxDateiBytes >> 20)
            + " MB)");
    return text;
}

int Liste(TBefehlszeile& Zeile, const TOptionen& O)
{
    if (O.Von || O.Bis || O.Datei)
        throw EEingabe("--von, --bis und --datei gelten nur für termine export");
    if (Zeile.Angaben.size() > 2)
        throw EEingabe("zu viele Angaben für termine: " + Zitat(Zeile.Angaben[2]));
    // No word gives today and the next 30 days, 31 days in all; one word gives that single day;
    // two words give both ends.
    const std::chrono::sys_days heute = DatumAusTagNummer(static_cast<int>(Zeile.Kontext.Heute));
    const std::chrono::sys_days von = Zeile.Angaben.empty() ? heute : TerminDatum(Zeile.Angaben[0]);
    const std::chrono::sys_days bis = Zeile.Angaben.size() == 2 ? TerminDatum(Zeile.Angaben[1])
        : Zeile.Angaben.empty()                                 ? heute + std::chrono::days { 30 }
                                                                : von;
    if (bis < von)
        throw EEingabe("das Enddatum " + Iso8601Datum(bis) + " liegt vor dem Startdatum " + Iso8601Datum(von));
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    const std::string sammlung = O.Sammlung ? SammlungOrdner(speicher, *O.Sammlung) : std::string();
    // The span ends at the start of the day after the last one, so 1 May alone runs from 1 May
    // 00:00 to 2 May 00:00. Going by calendar days instead of adding 24 hours keeps days of 23 or
    // 25 hours whole.
    const TAbfrage abfrage
        = speicher.Instanzen({ BerlinTagesbeginn(von), BerlinTagesbeginn(bis + std::chrono::days { 1 }) }, sammlung);
    // Notes go to Err, which keeps the JSON on standard output parseable.
    MeldeHinweise(abfrage, Zeile.Err);
    if (O.Json) {
        // Starts as an array, so a span without appointments prints an empty list and not null.
        TJson liste = TJson::array();
        for (const TInstanz& i : abfrage.Instanzen)
            liste.push_back(InstanzJson(i));
        Zeile.Out << JsonZeile(liste);
    } else {
        for (const TInstanz& i : abfrage.Instanzen)
            Zeile.Out << InstanzZeile(i) << '\n';
    }
    return ExitOk;
}

int Import(TBefehlszeile& Zeile, const TOptionen& O)
{
    if (O.Von || O.Bis || O.Datei || O.Json)
        throw EEingabe("termine import kennt nur --sammlung");
    if (Zeile.Angaben.size() < 2)
        throw EEingabe("termine import braucht eine Datei (z. B. termine import ferien.ics)");
    if (Zeile.Angaben.size() > 2)
        throw EEingabe("zu viele Angaben für termine import: " + Zitat(Zeile.Angaben[2]));
    const std::string_view pfad = Zeile.Angaben[1];
    // The file is read completely before folders or the store are touched, so a wrong path changes
    // nothing there.
    const std::string text = DateiInhalt(pfad);
    EigeneOrdnerPrivat(Zeile.Err, CliProgramm);
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    const std::string sammlung = O.Sammlung ? SammlungOrdnerOderNeu(speicher, *O.Sammlung) : std::string();
    const TImportBericht bericht = speicher.Importieren(text, sammlung);
    // Treats the whole file as unreadable only if no appointment was taken or recognised, at least
    // one line failed and there are no further messages. The test for a non-empty Fehler is also
    // what permits front() below. In other cases the counts are reported, even if some entries
    // failed.
    if (!bericht.Ok && bericht.Neu + bericht.Geaendert + bericht.Unveraendert == 0 && !bericht.Fehler.empty()
        && bericht.Meldungen.empty())
        throw EEingabe("die Datei " + Zitat(pfad) + " ist nicht lesbar: Zeile "
            + std::to_string(bericht.Fehler.front().Zeile) + ": " + AlsZeile(bericht.Fehler.front().Grund));
    Zeile.Out << bericht.Neu << " neu, " << bericht.Geaendert << " geändert, " << bericht.Unveraendert
              << " unverändert, " << bericht.Unlesbar << " nicht lesbar";
    // The first failed line follows a colon and the others a comma, as in "1 nicht lesbar: Zeile
    // 12 (...)".
    for (std::size_t i = 0; i < bericht.Fehler.size(); ++i)
        Zeile.Out << (i == 0 ? ": " : ", ") << "Zeile " << bericht.Fehler[i].Zeile << " (" << bericht.Fehler[i].Grund
                  << ')';
    Zeile.Out << '\n';
    for (const std::string& m : bericht.Meldungen)
        Zeile.Err << CliProgramm << ": " << m << '\n';
    // Only Meldungen make the status a failure. Two new appointments and one unreadable entry,
    // without a message, still end with ExitOk.
    return bericht.Meldungen.empty() ? ExitOk : ExitFehler;
}

int Export(TBefehlszeile& Zeile, const TOptionen& O)
{
    if (O.Json)
        throw EEingabe("termine export schreibt iCalendar, nicht --json");
    if (Zeile.Angaben.size() > 1)
        throw EEingabe("zu viele Angaben für termine export: " + Zitat(Zeile.Angaben[1]));
    // The span needs both ends; one alone is refused rather than left open on the other side.
    if (O.Von.has_value() != O.Bis.has_value())
        throw EEingabe(O.Von ? "zu --von fehlt --bis" : "zu --bis fehlt --von");
    if (O.Datei && O.Datei->empty())
        throw EEingabe("der Option --datei fehlt der Dateiname");
    // Stays unset without --von and --bis, and the export is then not limited to any days.
    std::optional<TSpanne> spanne;
    if (O.Von) {
        const std::chrono::sys_days von = TerminDatum(*O.Von), bis = TerminDatum(*O.Bis);
        if (bis < von)
            throw EEingabe("das Enddatum " + Iso8601Datum(bis) + " liegt vor dem Startdatum " + Iso8601Datum(von));
        spanne = TSpanne { BerlinTagesbeginn(von), BerlinTagesbeginn(bis + std::chrono::days { 1 }) };
    }
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    const std::string sammlung = O.Sammlung ? SammlungOrdner(speicher, *O.Sammlung) : std::string();
    // Without --datei the calendar itself is the output, so nothing else may be written to Out
    // here.
    if (!O.Datei) {
        Zeile.Out << speicher.Exportieren(sammlung, spanne);
        return ExitOk;
    }
    std::string meldung;
    // A failed write is reported on Err and in the exit status rather than thrown, because the
    // input itself was valid.
    if (!speicher.ExportierenNach(std::string(*O.Datei), sammlung, spanne, meldung)) {
        Zeile.Err << CliProgramm << ": " << meldung << '\n';
        return ExitFehler;
    }
    return ExitOk;
}

int Ausfuehren(TBefehlszeile& Zeile)
{
    TOptionen o;
    const auto option = [&](TOption& Option) {
        if (Option.Name == "--sammlung")
            o.Sammlung = Option.Wert();
        else if (Option.Name == "--von")
            o.Von = Option.Wert();
        else if (Option.Name == "--bis")
            o.Bis = Option.Wert();
        else if (Option.Name == "--datei")
            o.Datei = Option.Wert();
        else if (Option.Text == "--json")
            o.Json = true;
        else
            return false;
        return true;
    };
    // When Lies returns false, the command ends successfully without touching the store.
    if (!Zeile.Lies(option))
        return ExitOk;
    // The word import or export stays in Angaben[0], so Import finds its file at index 1, whereas
    // Liste reads its first day at index 0.
    if (!Zeile.Angaben.empty() && Zeile.Angaben[0] == "import")
        return Import(Zeile, o);
    if (!Zeile.Angaben.empty() && Zeile.Angaben[0] == "export")
        return Export(Zeile, o);
    // A mistyped subcommand also arrives here, and Liste hands it to TerminDatum as if it were a
    // day.
    return Liste(Zeile, o);
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlTermine { "termine", "eigene Termine eines Zeitraums; import und export als iCalendar",
    HilfeTermine, 3, Ausfuehren };
