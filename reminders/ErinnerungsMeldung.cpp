/*
 * Turns due reminders into the messages the user sees. EinzelMeldung words one reminder and
 * VerpasstMeldung gathers several into one text. Both attach the keys of the reminders they cover,
 * by which the schedule later recognises them as handled.
 */
#include "ErinnerungsMeldung.h"

#include "Zeitangabe.h"

using namespace std::chrono;

TErinnerungsSchluessel SchluesselVon(const TFaelligeErinnerung& Faellig)
{
    return { Faellig.Instanz.Uid, Faellig.Instanz.RecurrenceId, Faellig.Erinnerung.Zeitpunkt };
}

namespace {

std::string TitelVon(const TFaelligeErinnerung& F)
{
    if (!F.Instanz.Titel.empty())
        return F.Instanz.Titel;
    // The alarm's text stands in only for a missing title, so "Termin" appears just when both are
    // empty.
    return F.Erinnerung.Text.empty() ? std::string("Termin") : F.Erinnerung.Text;
}

} // namespace

TErinnerungsMeldung EinzelMeldung(const TFaelligeErinnerung& F)
{
    TErinnerungsMeldung m;
    m.Titel = TitelVon(F);
    m.Text = ZeitangabeMitDatum(F.Instanz, TEndeForm::Abgesetzt);
    if (!F.Instanz.Ort.empty())
        m.Text += "\n" + F.Instanz.Ort;
    m.Tag = F.Instanz.ErsterTag;
    m.Schluessel.push_back(SchluesselVon(F));
    return m;
}

TErinnerungsMeldung VerpasstMeldung(const std::vector<TFaelligeErinnerung>& Verpasst)
{
    TErinnerungsMeldung m;
    m.Verpasst = true;
    const std::size_t n = Verpasst.size();
    m.Titel = std::to_string(n) + (n == 1 ? " verpasste Erinnerung" : " verpasste Erinnerungen");
    for (std::size_t k = 0; k < n; ++k) {
        const TFaelligeErinnerung& f = Verpasst[k];
        // Keys are collected for every reminder, also those past the line limit: 23 missed ones
        // give 20 lines, "… und 3 weitere" and 23 keys, so the unlisted three count as shown too.
        m.Schluessel.push_back(SchluesselVon(f));
        if (k == 0)
            m.Tag = f.Instanz.ErsterTag;
        if (k < MaxVerpassteZeilen)
            m.Text += (k ? "\n" : "") + ZeitangabeMitDatum(f.Instanz, TEndeForm::Abgesetzt) + ' ' + TitelVon(f)
                + (f.Instanz.Ort.empty() ? std::string() : " (" + f.Instanz.Ort + ")");
    }
    if (n > MaxVerpassteZeilen)
        m.Text += "\n… und " + std::to_string(n - MaxVerpassteZeilen) + " weitere";
    return m;
}
