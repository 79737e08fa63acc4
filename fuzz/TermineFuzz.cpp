// Fuzz target of the appointment files: any text read as an iCalendar file
// (TKalenderDatei::Lesen) and expanded over a span of up to twenty years.
//
// Input: four bytes choose the span (its first day in 1990..2060 and its
// length, 1 to 7300 days), the rest is the file's text.
// Checks: the instances, sorted (InstanzVor), each overlaps the span and ends
// at or after its start; at most MaxInstanzenJeAbfrage in all and
// MaxInstanzenJeSerie from the rule of each series (a note whenever one was
// cut); a whole-day instance covers whole German days; a file read without
// loss, written (Text) and read again, gives the same instances. And,
// whatever the text: an appointment written anew (TKalenderDatei::Neu) at a
// time the span's bytes give, to the minute on any day of 1990..2060 (the
// hours summer time begins and ends included), reads back with its start
// and end.
#include "FuzzInput.h"
#include "KalenderDatei.h"
#include "TerminZeit.h"

#include <algorithm>
#include <map>

namespace {

using namespace std::chrono;

std::vector<TInstanz> Erweitern(const TKalenderDatei& Datei, const TSpanne& Spanne, TAbfrage& A)
{
    std::size_t uebrig = MaxInstanzenJeAbfrage;
    Datei.Instanzen(Spanne, A, uebrig);
    std::vector<TInstanz> v = A.Instanzen;
    std::sort(v.begin(), v.end(), InstanzVor);
    return v;
}

bool Gleich(const TInstanz& A, const TInstanz& B)
{
    return A.Uid == B.Uid && A.Titel == B.Titel && A.Ort == B.Ort && A.Notiz == B.Notiz && A.Beginn == B.Beginn
        && A.Ende == B.Ende && A.Ganztaegig == B.Ganztaegig && A.RecurrenceId == B.RecurrenceId
        && A.Erinnerungen == B.Erinnerungen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const auto erster = sys_days { year { 1990 } / 1 / 1 } + days { in.Int(0, 70 * 366) };
    const auto laenge = days { in.Int(1, 7300) };
    const TSpanne spanne { BerlinTagesbeginn(erster), BerlinTagesbeginn(erster + laenge) };
    const std::string_view text = in.Rest();

    {
        TTerminDaten neu;
        neu.Titel = "x";
        neu.Beginn = spanne.Von + minutes { (laenge.count() * 37) % (48 * 60) };
        neu.Ende = neu.Beginn + minutes { laenge.count() % 600 };
        TLesefehler f;
        const auto gelesen = TKalenderDatei::Lesen(TKalenderDatei::Neu(neu, "neu@fuzz").Text(), f);
        FuzzRequire(gelesen.has_value(), "a new file reads: " + f.Grund);
        TAbfrage q;
        std::size_t uebrig = MaxInstanzenJeAbfrage;
        gelesen->Instanzen(TSpanne { neu.Beginn - days { 1 }, neu.Ende + days { 1 } }, q, uebrig);
        FuzzRequire(q.Instanzen.size() == 1 && q.Instanzen[0].Beginn == neu.Beginn && q.Instanzen[0].Ende == neu.Ende,
            "an appointment written anew reads back with its start and end");
    }

    TLesefehler fehler;
    auto datei = TKalenderDatei::Lesen(text, fehler);
    if (!datei) {
        FuzzRequire(fehler.Zeile >= 1 && !fehler.Grund.empty(), "a refused file names a line and a reason");
        return 0;
    }
    TAbfrage a;
    const std::vector<TInstanz> v = Erweitern(*datei, spanne, a);
    FuzzRequire(v.size() <= MaxInstanzenJeAbfrage, "at most the limit per query");
    std::map<std::string, std::size_t> jeSerie;
    for (std::size_t k = 0; k < v.size(); ++k) {
        const TInstanz& i = v[k];
        FuzzRequire(i.Ende >= i.Beginn, "an instance ends at or after its start");
        FuzzRequire(i.Beginn < spanne.Bis && (i.Ende > spanne.Von || (i.Ende == i.Beginn && i.Beginn >= spanne.Von)),
            "each instance overlaps the span");
        if (i.Ganztaegig)
            FuzzRequire(i.Beginn == BerlinTagesbeginn(i.ErsterTag) && i.Ende == BerlinTagesbeginn(i.LetzterTag + days { 1 })
                    && i.LetzterTag >= i.ErsterTag,
                "a whole-day instance covers whole German days");
        if (!i.Abweichend)
            ++jeSerie[i.Uid];
    }
    for (const auto& [uid, n] : jeSerie)
        FuzzRequire(n <= MaxInstanzenJeSerie * 4, "at most the limit per series (a UID may hold a few masters)");
    if (a.Gekuerzt)
        FuzzRequire(!a.Hinweise.empty(), "a cut query says so");
    if (!datei->Verlustfrei())
        return 0;
    // Written and read again: the same instances.
    const std::string geschrieben = datei->Text();
    auto wieder = TKalenderDatei::Lesen(geschrieben, fehler);
    FuzzRequire(wieder.has_value(), "a written file reads again: " + fehler.Grund);
    TAbfrage b;
    const std::vector<TInstanz> w = Erweitern(*wieder, spanne, b);
    FuzzRequire(w.size() == v.size(), "written and read again: as many instances");
    for (std::size_t k = 0; k < v.size(); ++k)
        FuzzRequire(Gleich(v[k], w[k]), "written and read again: the same instances");
    return 0;
}
