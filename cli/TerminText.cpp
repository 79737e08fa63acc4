/*
 * Connects the command line with the appointment store: it loads the store, finds or creates
 * collections, reads dates and times, and formats instances. LiesSpeicher fills the store that the
 * collection lookups then search. Input the user can correct raises EEingabe, whereas damaged
 * files and query limits only produce lines on Err. Instances leave either as text with control
 * characters escaped or as JSON with their exact content.
 */
#include "TerminText.h"

#include "Befehl.h"
#include "CliText.h"
#include "TerminZeit.h"
#include "Zeitangabe.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

std::string SammlungsListe(const TTerminSpeicher& Speicher)
{
    std::string liste;
    for (const TSammlung& s : Speicher.Sammlungen())
        liste += (liste.empty() ? "" : ", ") + s.Anzeigename;
    return liste.empty() ? std::string("noch keine") : liste;
}

// A folder name for a display name: lower case letters, digits and '-', umlauts spelled out.
std::string OrdnerFuer(std::string_view Name)
{
    static constexpr std::pair<std::string_view, std::string_view> Umlaute[] {
        { "ä", "ae" }, { "ö", "oe" }, { "ü", "ue" }, { "Ä", "ae" }, { "Ö", "oe" }, { "Ü", "ue" }, { "ß", "ss" }
    };
    std::string ordner;
    // "Müller & Söhne!" becomes "mueller-soehne": umlauts are matched as whole UTF-8 sequences
    // before single bytes are looked at, a run of other characters gives one '-', and the last '-'
    // is cut off below.
    for (std::size_t i = 0; i < Name.size();) {
        bool umlaut = false;
        for (const auto& [von, nach] : Umlaute)
            if (Name.substr(i).starts_with(von)) {
                ordner += nach;
                i += von.size();
                umlaut = true;
                break;
            }
        if (umlaut)
            continue;
        const auto c = static_cast<unsigned char>(Name[i++]);
        // Only ASCII letters and digits are kept, whatever the locale says. Bytes of other UTF-8
        // characters count as separators, so "Café" gives "caf".
        if (std::isalnum(c) != 0 && c < 0x80)
            ordner += static_cast<char>(std::tolower(c));
        else if (!ordner.empty() && ordner.back() != '-')
            ordner += '-';
    }
    while (!ordner.empty() && ordner.back() == '-')
        ordner.pop_back();
    // A name without a usable character, such as "!!!", still needs a folder.
    return ordner.empty() ? std::string("sammlung") : ordner;
}

} // namespace

void LiesSpeicher(TTerminSpeicher& Speicher, std::ostream& Err)
{
    // Has to run before Fehler() is read, since it is the step that reads the files.
    Speicher.Aktualisieren();
    for (const TDateiFehler& f : Speicher.Fehler()) {
        Err << CliProgramm << ": Warnung: " << f.Sammlung << '/' << f.Datei;
        // Without a positive line number the message names just the file.
        if (f.Zeile > 0)
            Err << ", Zeile " << f.Zeile;
        Err << ": " << f.Grund << '\n';
    }
}

std::string AlsZeile(std::string Meldung)
{
    if (!Meldung.empty() && Meldung.back() == '.')
        Meldung.pop_back();
    // Only A to Z is lowered; a message starting with an umlaut keeps its capital, as that is more
    // than one byte in UTF-8.
    if (!Meldung.empty() && Meldung[0] >= 'A' && Meldung[0] <= 'Z')
        Meldung[0] = static_cast<char>(Meldung[0] - 'A' + 'a');
    return Meldung;
}

void MeldeHinweise(const TAbfrage& Abfrage, std::ostream& Err)
{
    for (const std::string& h : Abfrage.Hinweise)
        Err << CliProgramm << ": Hinweis: " << h << '\n';
}

std::string SammlungOrdner(const TTerminSpeicher& Speicher, std::string_view Name)
{
    if (const std::optional<std::string> ordner = Speicher.SammlungFinden(Name))
        return *ordner;
    throw EEingabe("unbekannte Sammlung " + Zitat(Name) + " (vorhanden: " + SammlungsListe(Speicher) + ")");
}

std::string SammlungOrdnerOderNeu(TTerminSpeicher& Speicher, std::string_view Name)
{
    // An existing folder or display name wins, so repeating a command adds to the same collection
    // instead of making another.
    if (const std::optional<std::string> ordner = Speicher.SammlungFinden(Name))
        return *ordner;
    if (Name.empty())
        throw EEingabe("der Option --sammlung fehlt der Name");
    std::string ordner = OrdnerFuer(Name);
    // Different names can give the same folder. If "arbeit" is taken, "arbeit-2" is tried, then
    // "arbeit-3", until no collection answers to it.
    for (int n = 2; Speicher.SammlungFinden(ordner); ++n)
        ordner = OrdnerFuer(Name) + '-' + std::to_string(n);
    std::string meldung;
    // Failing to create the collection is no input error, so it is raised as runtime_error, which
    // KalenderCli answers with ExitFehler.
    if (!Speicher.SammlungAnlegen({ ordner, std::string(Name), std::string(StandardSammlungFarbe) }, meldung))
        throw std::runtime_error(meldung);
    return ordner;
}

std::chrono::sys_days TerminDatum(std::string_view Text)
{
    return DatumAusTagNummer(static_cast<int>(DatumAusText(Text)));
}

int Uhrzeit(std::string_view Text, std::string_view Option)
{
    const auto fehler = [&] {
        return EEingabe("ungültige Uhrzeit " + Zitat(Text) + " für " + std::string(Option) + " (erwartet z. B. 15:30)");
    };
    const std::size_t trenner = Text.find_first_of(":.");
    const std::string_view stunden = Text.substr(0, trenner);
    // "7" means 7:00 and gives 420; "9.05" gives 9 * 60 + 5 = 545.
    const std::string_view minuten = trenner == std::string_view::npos ? std::string_view("00") : Text.substr(trenner + 1);
    const auto ziffern = [](std::string_view z) {
        // At most two digits pass, so the stoi calls below can neither fail nor overflow.
        return !z.empty() && z.size() <= 2 && std::all_of(z.begin(), z.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Minutes need both digits: "9:5" is refused, and so is "9:30:15", whose part after the first
    // separator is "30:15".
    if (!ziffern(stunden) || !ziffern(minuten) || minuten.size() != 2)
        throw fehler();
    const int h = std::stoi(std::string(stunden));
    const int m = std::stoi(std::string(minuten));
    // Hour 24 is allowed only as "24:00", which gives 1440; "24:01" is refused.
    if (h > 24 || m > 59 || (h == 24 && m != 0))
        throw fehler();
    return h * 60 + m;
}

std::string ZeitpunktText(TInstant Zeitpunkt)
{
    return KurzesDatum(BerlinDatum(Zeitpunkt)) + ' ' + UhrText(Zeitpunkt);
}

std::string InstanzZeile(const TInstanz& Instanz)
{
    std::string zeile = ZeitangabeMitDatum(Instanz, TEndeForm::Strich);
    // Title and place can come from a server or an imported file, so both are escaped before they
    // reach the terminal.
    zeile += ' ' + Sichtbar(Instanz.Titel);
    if (!Instanz.Ort.empty())
        zeile += " (" + Sichtbar(Instanz.Ort) + ')';
    return zeile;
}

TJson InstanzJson(const TInstanz& Instanz)
{
    const auto oderNull = [](const std::string& Text) { return Text.empty() ? TJson(nullptr) : TJson(Text); };
    TJson j;
    j["uid"] = Instanz.Uid;
    j["sammlung"] = Instanz.Sammlung;
    j["titel"] = Instanz.Titel;
    // Whole days carry plain dates, and "ende" is the last day itself, not the day after. Timed
    // instances carry instants with their offset.
    if (Instanz.Ganztaegig) {
        j["beginn"] = Iso8601Datum(Instanz.ErsterTag);
        j["ende"] = Iso8601Datum(Instanz.LetzterTag);
    } else {
        j["beginn"] = Iso8601Berlin(Instanz.Beginn);
        j["ende"] = Iso8601Berlin(Instanz.Ende);
    }
    j["ganztaegig"] = Instanz.Ganztaegig;
    j["ort"] = oderNull(Instanz.Ort);
    j["notiz"] = oderNull(Instanz.Notiz);
    j["wiederholung"] = oderNull(Instanz.Wiederholung);
    return j;
}
