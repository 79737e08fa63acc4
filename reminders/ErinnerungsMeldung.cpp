#include "ErinnerungsMeldung.h"

#include "DateServices.h"
#include "TerminZeit.h"

#include <cstdio>

using namespace std::chrono;

TErinnerungsSchluessel SchluesselVon(const TFaelligeErinnerung& Faellig)
{
    return { Faellig.Instanz.Uid, Faellig.Instanz.RecurrenceId, Faellig.Erinnerung.Zeitpunkt };
}

namespace {

// "Fr 18.12.2026"
std::string DatumText(sys_days Datum)
{
    const year_month_day ymd { Datum };
    char s[16];
    std::snprintf(s, sizeof s, "%02u.%02u.%04d", static_cast<unsigned>(ymd.day()), static_cast<unsigned>(ymd.month()),
        static_cast<int>(ymd.year()));
    return std::string(ShortDayNames[weekday { Datum }.c_encoding()]) + ' ' + s;
}

// "14:30"
std::string UhrText(const TBerlinZeit& Z)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02d:%02d", Z.Stunde, Z.Minute);
    return s;
}

std::string TitelVon(const TFaelligeErinnerung& F)
{
    if (!F.Instanz.Titel.empty())
        return F.Instanz.Titel;
    return F.Erinnerung.Text.empty() ? std::string("Termin") : F.Erinnerung.Text;
}

} // namespace

std::string ZeitText(const TInstanz& I)
{
    if (I.Ganztaegig)
        return DatumText(I.ErsterTag) + " ganztägig"
            + (I.LetzterTag != I.ErsterTag ? " bis " + DatumText(I.LetzterTag) : std::string());
    const TBerlinZeit von = BerlinZeit(I.Beginn);
    std::string t = DatumText(von.Datum) + ' ' + UhrText(von);
    if (I.Ende <= I.Beginn)
        return t;
    const TBerlinZeit bis = BerlinZeit(I.Ende);
    if (bis.Datum == von.Datum)
        return t + "–" + UhrText(bis);
    return t + " – " + DatumText(bis.Datum) + ' ' + UhrText(bis);
}

TErinnerungsMeldung EinzelMeldung(const TFaelligeErinnerung& F)
{
    TErinnerungsMeldung m;
    m.Titel = TitelVon(F);
    m.Text = ZeitText(F.Instanz);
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
        m.Schluessel.push_back(SchluesselVon(f));
        if (k == 0)
            m.Tag = f.Instanz.ErsterTag;
        if (k < MaxVerpassteZeilen)
            m.Text += (k ? "\n" : "") + ZeitText(f.Instanz) + ' ' + TitelVon(f)
                + (f.Instanz.Ort.empty() ? std::string() : " (" + f.Instanz.Ort + ")");
    }
    if (n > MaxVerpassteZeilen)
        m.Text += "\n… und " + std::to_string(n - MaxVerpassteZeilen) + " weitere";
    return m;
}
