/*
 * Decides when a reminder is due and sees it through to being shown. Each wake runs Pruefen, which
 * refreshes the store, rebuilds the plan when needed, sorts due alarms into punctual and late,
 * delivers them and sets the timer again through Wecken. A message moves from FUnterwegs to
 * FOffen, to the window or to FAusstehend, depending on the answer Zugestellt gets. FStand holds
 * what must survive a restart; Starten has to load it before Pruefen does anything.
 */
#include "ErinnerungsPlan.h"

#include <QtDebug>
#include <algorithm>

using namespace std::chrono;

namespace {

TInstant Sekunde(system_clock::time_point T) { return floor<seconds>(T); }

// 2'440'588 is the Julian day of 1970-01-01, so day 0 of sys_days maps to that date.
QDate AlsQDate(sys_days Tag) { return QDate::fromJulianDay(Tag.time_since_epoch().count() + 2'440'588); }

bool Enthaelt(const TErinnerungsMeldung& M, const TErinnerungsSchluessel& K)
{
    return std::find(M.Schluessel.begin(), M.Schluessel.end(), K) != M.Schluessel.end();
}

} // namespace

TErinnerungsPlan::TErinnerungsPlan(TTerminSpeicher& Speicher, TErinnerungsUhr& Uhr, QString StandDatei, QObject* Parent)
    : QObject(Parent)
    , FSpeicher(Speicher)
    , FUhr(Uhr)
    , FStandDatei(std::move(StandDatei))
    , FDesktop(new TDesktopBenachrichtigung(this))
    , FWecker(new QTimer(this))
{
    // The timer fires once per start; Pruefen ends with Wecken, which starts it again with a newly
    // computed wait.
    FWecker->setSingleShot(true);
    FWecker->setTimerType(Qt::PreciseTimer);
    connect(FWecker, &QTimer::timeout, this, &TErinnerungsPlan::Pruefen);
    connect(&FUhr, &TErinnerungsUhr::Gestellt, this, &TErinnerungsPlan::Pruefen);
    connect(FDesktop, &TDesktopBenachrichtigung::Aktion, this, &TErinnerungsPlan::Aktion);
    connect(FDesktop, &TDesktopBenachrichtigung::Geschlossen, this, [this](quint32 Id) { FOffen.erase(Id); });
}

TErinnerungsPlan::~TErinnerungsPlan()
{
    // Before Starten the state has not been read from the file, so saving here would replace the
    // stored one with an empty one.
    if (!FGestartet)
        return;
    // Comes before Speichern, because an answer arriving in it moves its message out of
    // FUnterwegs; what is still there gets written as put off.
    FDesktop->Abwarten();
    Speichern();
}

void TErinnerungsPlan::SetzeFensterAnzeige(TFensterAnzeige Anzeige)
{
    FFenster = std::move(Anzeige);
    // Messages that found no taker so far go to the new window at once instead of at the next
    // wake.
    if (FFenster && !FAusstehend.empty())
        Pruefen();
}

void TErinnerungsPlan::Starten()
{
    if (!StandLesen(FStandDatei, FStand, FStandMeldung))
        qWarning().noquote() << FStandMeldung;
    const TInstant jetzt = Sekunde(FUhr.Wand());
    // First start (or a lost state): nothing counts as missed.
    if (!FStand.GeprueftBis)
        FStand.GeprueftBis = jetzt;
    // After three weeks off, the search for missed reminders begins 14 days ago, not 21.
    FStand.GeprueftBis = std::max(*FStand.GeprueftBis, jetzt - RueckblickHoechstens);
    FGestartet = true;
    FGruendlichZuletzt = FUhr.Monoton(); // the store was read by its owner just now
    Pruefen();
    Speichern();
}

// A key counts as handled also while its message is in flight, put off or waiting for a taker.
// Without those three checks, the next wake would find the alarm in FPlan again and deliver it
// twice.
bool TErinnerungsPlan::Behandelt(const TErinnerungsSchluessel& K) const
{
    if (FStand.Gezeigt.count(K))
        return true;
    for (const auto& [nr, m] : FUnterwegs)
        if (Enthaelt(m, K))
            return true;
    for (const TVerschobeneErinnerung& v : FStand.Verschoben)
        if (Enthaelt(v.Meldung, K))
            return true;
    return std::any_of(FAusstehend.begin(), FAusstehend.end(), [&](const TErinnerungsMeldung& M) { return Enthaelt(M, K); });
}

void TErinnerungsPlan::Pruefen()
{
    if (!FGestartet)
        return;
    ++FWeckungen;
    const system_clock::time_point wand = FUhr.Wand();
    const steady_clock::time_point mono = FUhr.Monoton();
    const TInstant jetzt = Sekunde(wand);
    // Compares how far each clock moved since the last wake: 3660 s on the wall against 60 s
    // monotonic is a jump of 3600 s. The first wake has nothing to compare with, hence FGewacht.
    const bool sprung = FGewacht && abs(duration_cast<milliseconds>((wand - FLetzteWand) - (mono - FLetzteMono))) > SprungAb;
    FLetzteWand = wand;
    FLetzteMono = mono;
    FGewacht = true;

    // The folders at each wake (files replaced, added, removed); every file
    // now and then (one rewritten in place by another program).
    const bool gruendlich = !FGruendlichZuletzt || mono - *FGruendlichZuletzt >= GruendlichAlle;
    if (FNachsehen)
        FNachsehen(gruendlich);
    else
        FSpeicher.Aktualisieren(gruendlich);
    if (gruendlich)
        FGruendlichZuletzt = mono;
    // A clock set back: what falls between stays shown (Gezeigt), new alarms there come.
    if (jetzt + seconds { 1 } < *FStand.GeprueftBis)
        FStand.GeprueftBis = jetzt;
    // Half the horizon is 24 hours, so an undisturbed plan is rebuilt about once a day, while a
    // day of alarms is still held ahead.
    if (sprung || !FGeplant || FSpeicher.Generation() != FGeneration || jetzt + Horizont / 2 > FHorizont.Bis
        || *FStand.GeprueftBis < FHorizont.Von)
        Planen(jetzt);

    std::vector<TFaelligeErinnerung> puenktlich, verspaetet;
    // FPlan is ordered by time, so the first alarm in the future ends the search.
    for (const TFaelligeErinnerung& f : FPlan) {
        if (f.Erinnerung.Zeitpunkt > jetzt)
            break;
        // Before GeprueftBis only a reminder that was not there at its time
        // (its appointment written later) and whose appointment is still ahead.
        const bool nachgetragen = f.Erinnerung.Zeitpunkt >= jetzt - NachtragHoechstens && f.Instanz.Beginn > jetzt;
        // An appointment at 10:10 with a 15-minute alarm, written at 10:00, has its alarm at 9:55,
        // before GeprueftBis. It still comes, as its start lies ahead, and lands among the late
        // ones, being 5 minutes over. Behandelt keeps it from coming again at later wakes.
        if ((f.Erinnerung.Zeitpunkt < *FStand.GeprueftBis && !nachgetragen) || Behandelt(SchluesselVon(f)))
            continue;
        (jetzt - f.Erinnerung.Zeitpunkt > VerspaetetAb ? verspaetet : puenktlich).push_back(f);
    }
    // One second past now, since alarms of this very second are dealt with. A further wake within
    // the same second then finds jetzt + 1 equal to this value, not below it, and does not take it
    // for a clock set back. Set before delivery because Zugestellt saves it.
    FStand.GeprueftBis = jetzt + seconds { 1 };
    if (verspaetet.size() > 1)
        Zustellen(VerpasstMeldung(verspaetet));
    else
        for (const TFaelligeErinnerung& f : verspaetet)
            Zustellen(EinzelMeldung(f));
    for (const TFaelligeErinnerung& f : puenktlich)
        Zustellen(EinzelMeldung(f));

    bool verschoben = false;
    for (auto it = FStand.Verschoben.begin(); it != FStand.Verschoben.end();)
        if (it->Wieder <= jetzt) {
            Zustellen(it->Meldung);
            it = FStand.Verschoben.erase(it);
            verschoben = true;
        } else
            ++it;
    std::vector<TErinnerungsMeldung> nochmal;
    // Swapped out first, because Zugestellt may append to FAusstehend again while this loop
    // delivers.
    nochmal.swap(FAusstehend);
    for (TErinnerungsMeldung& m : nochmal)
        Zustellen(std::move(m));
    // The entries just removed must leave the file as well; Speichern writes those still
    // unanswered back as due.
    if (verschoben)
        Speichern();
    Wecken(wand);
}

void TErinnerungsPlan::Planen(TInstant Jetzt)
{
    // Reaches back to whichever is earlier, the last check or one day ago, so that both missed
    // reminders and those written after their time are in the plan.
    FHorizont = { std::min(*FStand.GeprueftBis, Jetzt - NachtragHoechstens), Jetzt + Horizont };
    FPlan = FSpeicher.Erinnerungen(FHorizont);
    FGeneration = FSpeicher.Generation();
    FGeplant = true;
}

// The first open alarm is the nearest, as FPlan is ordered; put-off reminders are in no order and
// are all compared. Before Starten, FPlan is empty, so GeprueftBis is not read while unset.
std::optional<TInstant> TErinnerungsPlan::Naechste() const
{
    std::optional<TInstant> n;
    for (const TFaelligeErinnerung& f : FPlan)
        if (f.Erinnerung.Zeitpunkt >= *FStand.GeprueftBis && !Behandelt(SchluesselVon(f))) {
            n = f.Erinnerung.Zeitpunkt;
            break;
        }
    for (const TVerschobeneErinnerung& v : FStand.Verschoben)
        if (!n || v.Wieder < *n)
            n = v.Wieder;
    return n;
}

void TErinnerungsPlan::Wecken(system_clock::time_point Wand)
{
    milliseconds warte = LaengsteRuhe;
    if (const std::optional<TInstant> n = Naechste())
        warte = std::clamp(ceil<milliseconds>(*n - Wand), KuerzesteRuhe, warte);
    FWecker->start(warte);
}

milliseconds TErinnerungsPlan::Wartezeit() const
{
    return FWecker->isActive() ? milliseconds { FWecker->remainingTime() } : milliseconds { -1 };
}

void TErinnerungsPlan::Zustellen(TErinnerungsMeldung Meldung)
{
    const std::size_t nr = FNaechsteNr++;
    // Stored under its number before Zeigen is called, so that even an answer given during that
    // call finds its message.
    FUnterwegs.emplace(nr, std::move(Meldung));
    FDesktop->Zeigen(FUnterwegs.at(nr), [this, nr](std::optional<quint32> Id) { Zugestellt(nr, Id); });
}

// An id means the notification service shows it, and FOffen keeps the message for its buttons.
// Without one the window takes it. Only these two ways reach the insertion into Gezeigt; a message
// nobody took returns early and stays unshown.
void TErinnerungsPlan::Zugestellt(std::size_t Nr, std::optional<quint32> Id)
{
    auto it = FUnterwegs.find(Nr);
    if (it == FUnterwegs.end())
        return;
    TErinnerungsMeldung m = std::move(it->second);
    FUnterwegs.erase(it);
    if (Id)
        FOffen[*Id] = m;
    else if (FFenster)
        FFenster(m);
    else {
        FAusstehend.push_back(std::move(m)); // tried again at the next wake
        return;
    }
    FStand.Gezeigt.insert(m.Schluessel.begin(), m.Schluessel.end());
    Speichern();
}

// Ids not in FOffen, such as those of notifications already closed, are ignored, as are action
// names other than the three compared here.
void TErinnerungsPlan::Aktion(quint32 Id, const QString& Schluessel)
{
    const auto it = FOffen.find(Id);
    if (it == FOffen.end())
        return;
    if (Schluessel == QLatin1String(AktionSpaeter))
        SpaeterErinnern(it->second);
    else if (Schluessel == QLatin1String(AktionAnzeigen) || Schluessel == QLatin1String(AktionStandard))
        Anzeigen(it->second);
}

void TErinnerungsPlan::Anzeigen(const TErinnerungsMeldung& Meldung) { emit TagAnzeigen(AlsQDate(Meldung.Tag)); }

void TErinnerungsPlan::SetzeNachsehen(TNachsehen Nachsehen)
{
    FNachsehen = std::move(Nachsehen);
}

void TErinnerungsPlan::SpaeterErinnern(const TErinnerungsMeldung& Meldung)
{
    const system_clock::time_point wand = FUhr.Wand();
    // The keys stay in Gezeigt, so the plan does not bring the alarm again; only this entry does.
    // Pressed at 14:15:20, it returns at 14:25:20.
    FStand.Verschoben.push_back({ Meldung, Sekunde(wand) + SpaeterUm });
    Speichern();
    Wecken(wand);
}

void TErinnerungsPlan::Speichern()
{
    // What is not shown yet comes at the next start, as put off until now.
    TErinnerungsStand s = FStand;
    for (const auto& [nr, m] : FUnterwegs)
        s.Verschoben.push_back({ m, *s.GeprueftBis });
    for (const TErinnerungsMeldung& m : FAusstehend)
        s.Verschoben.push_back({ m, *s.GeprueftBis });
    StandKuerzen(s);
    QString meldung;
    if (!StandSchreiben(FStandDatei, s, meldung)) {
        // A failure that repeats with the same text is logged once, not at every save.
        if (meldung != FStandMeldung)
            qWarning().noquote() << meldung;
        FStandMeldung = meldung;
    }
}
