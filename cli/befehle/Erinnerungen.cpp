// erinnerungen: the reminders still to come, with their appointments.
#include "Befehl.h"
#include "CliJson.h"
#include "TerminText.h"
#include "TerminZeit.h"

#include <optional>

namespace {

constexpr std::string_view HilfeErinnerungen = R"(Aufruf: kalender-cli erinnerungen [--bis DATUM] [--json]

Die kommenden Erinnerungen der eigenen Termine, nach ihrer Zeit geordnet,
eine Zeile je Erinnerung: wann sie kommt, dann der Termin. Ein sich
wiederholender Termin erinnert an jedes Vorkommen. Ohne --bis: von jetzt bis
zum Ende des siebten Tages nach heute.

  --bis DATUM  bis zum Ende dieses Tages (2026-12-24 oder 24.12.2026)
  --json       eine Liste: zeitpunkt (ISO 8601 mit Zeitzone), aktion
               (DISPLAY, AUDIO, EMAIL …), text (der Text der Erinnerung oder
               null) und termin (wie bei termine --json)
  -h, --help   diese Hilfe

Erinnerungen kommen als Nachricht des Desktops, solange der Kalender läuft
(auch im Hintergrund).
)";

// Fixes the period first, then reads the storage, so a wrong --bis ends the command before any
// appointment file is opened.
int Ausfuehren(TBefehlszeile& Zeile)
{
    std::optional<std::string_view> bisText;
    bool json = false;
    const auto option = [&](TOption& Option) {
        if (Option.Name == "--bis")
            bisText = Option.Wert();
        else if (Option.Text == "--json")
            json = true;
        else
            return false;
        return true;
    };
    if (!Zeile.Lies(option))
        return ExitOk;
    const std::chrono::sys_days heute = DatumAusTagNummer(static_cast<int>(Zeile.Kontext.Heute));
    // Without an exact time in the context, the start of today in Berlin stands in, and reminders
    // from earlier today are then listed too.
    const TInstant jetzt = Zeile.Kontext.Jetzt.value_or(BerlinTagesbeginn(heute));
    // With today 2026-12-24 and no --bis, the last day is 2026-12-31.
    const std::chrono::sys_days bis = bisText ? TerminDatum(*bisText) : heute + std::chrono::days { 7 };
    // Compares dates, not instants, so today itself is allowed as --bis.
    if (bis < BerlinDatum(jetzt))
        throw EEingabe("das Datum " + Iso8601Datum(bis) + " zu --bis liegt vor heute");
    TTerminSpeicher speicher(StandardOrte());
    LiesSpeicher(speicher, Zeile.Err);
    // The period ends where the day after bis begins, so all of bis lies within it. One calendar
    // day is added before converting to Berlin time, because days on which the clocks change have
    // 23 or 25 hours and a fixed 24 would miss midnight.
    const std::vector<TFaelligeErinnerung> erinnerungen
        = speicher.Erinnerungen({ jetzt, BerlinTagesbeginn(bis + std::chrono::days { 1 }) });
    if (json) {
        // Without reminders JSON still gives an empty list, whereas the text form prints nothing.
        TJson liste = TJson::array();
        for (const TFaelligeErinnerung& e : erinnerungen)
            liste.push_back(
                TJson { { "zeitpunkt", Iso8601Berlin(e.Erinnerung.Zeitpunkt) }, { "aktion", e.Erinnerung.Aktion },
                    { "text", e.Erinnerung.Text.empty() ? TJson() : TJson(e.Erinnerung.Text) },
                    { "termin", InstanzJson(e.Instanz) } });
        Zeile.Out << JsonZeile(liste);
    } else {
        for (const TFaelligeErinnerung& e : erinnerungen)
            Zeile.Out << ZeitpunktText(e.Erinnerung.Zeitpunkt) << "  " << InstanzZeile(e.Instanz) << '\n';
    }
    return ExitOk;
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlErinnerungen { "erinnerungen", "die kommenden Erinnerungen der eigenen Termine",
    HilfeErinnerungen, 0, Ausfuehren };
