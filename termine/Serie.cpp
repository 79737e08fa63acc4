#include "Serie.h"

#include "IcalTeile.h"
#include "TerminZeit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

using namespace std::chrono;

namespace detail {

namespace {

// BYMONTHDAY values none of the BYMONTH months has (30 February): the rule
// never matches, and libical would search for a match up to the year 2582.
bool Unerfuellbar(const icalrecurrencetype& R)
{
    if (R.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX || R.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX)
        return false;
    constexpr int laengen[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    for (int m = 0; m < ICAL_BY_MONTH_SIZE && R.by_month[m] != ICAL_RECURRENCE_ARRAY_MAX; ++m) {
        const int monat = icalrecurrencetype_month_month(R.by_month[m]);
        if (monat < 1 || monat > 12)
            continue;
        for (int d = 0; d < ICAL_BY_MONTHDAY_SIZE && R.by_month_day[d] != ICAL_RECURRENCE_ARRAY_MAX; ++d)
            if (R.by_month_day[d] != 0 && std::abs(R.by_month_day[d]) <= laengen[monat - 1])
                return false;
    }
    return true;
}

// The seconds of one step of a rule without BY parts (SECONDLY to WEEKLY), else 0.
std::int64_t SchrittSekunden(const icalrecurrencetype& R)
{
    const auto leer = [](const short* Liste) { return Liste[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    if (!(leer(R.by_second) && leer(R.by_minute) && leer(R.by_hour) && leer(R.by_day) && leer(R.by_month_day)
            && leer(R.by_year_day) && leer(R.by_week_no) && leer(R.by_month) && leer(R.by_set_pos)))
        return 0;
    const std::int64_t intervall = std::max<std::int64_t>(R.interval, 1);
    switch (R.freq) {
    case ICAL_SECONDLY_RECURRENCE: return intervall;
    case ICAL_MINUTELY_RECURRENCE: return 60 * intervall;
    case ICAL_HOURLY_RECURRENCE: return 3600 * intervall;
    case ICAL_DAILY_RECURRENCE: return 86400 * intervall;
    case ICAL_WEEKLY_RECURRENCE: return 7 * 86400 * intervall;
    default: return 0;
    }
}

// A COUNT over a plain step (no BY parts, SECONDLY to WEEKLY) as the UNTIL
// it amounts to, so that the iterator can jump to the span instead of
// walking every instance from DTSTART (libical jumps only without COUNT).
void ZaehlungAlsEnde(icalrecurrencetype& R, const icaltimetype& Start)
{
    const std::int64_t schritt = SchrittSekunden(R);
    if (R.count <= 0 || schritt == 0)
        return;
    const std::int64_t spanne = static_cast<std::int64_t>(R.count - 1) * schritt;
    const std::int64_t tage = spanne / 86400;
    if (tage > 3'000'000) // beyond the year 9999: no end
        R.until = icaltime_null_time();
    else {
        icaltimetype ende = Start;
        icaltime_adjust(&ende, static_cast<int>(tage), 0, 0, static_cast<int>(spanne % 86400));
        R.until = ende;
    }
    R.count = 0;
}

} // namespace

std::string RegelText(icalproperty* P)
{
    icalrecurrencetype r = icalproperty_get_rrule(P);
    return IcalOwnedString(icalrecurrencetype_as_string_r(&r));
}

bool RegelAuswertbar(const icalrecurrencetype& R)
{
    const auto hat = [](const short* Liste) { return Liste[0] != ICAL_RECURRENCE_ARRAY_MAX; };
    const bool tagesteile = hat(R.by_month_day) || hat(R.by_year_day) || hat(R.by_week_no) || hat(R.by_month);
    switch (R.freq) {
    case ICAL_SECONDLY_RECURRENCE: // only a plain step: anything else is searched second by second
        return !tagesteile && !hat(R.by_day) && !hat(R.by_hour) && !hat(R.by_minute) && !hat(R.by_second)
            && !hat(R.by_set_pos);
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_HOURLY_RECURRENCE:
        return !tagesteile;
    case ICAL_NO_RECURRENCE:
        return false;
    default:
        return R.interval >= 1;
    }
}

TZeiten ZeitenVon(icalcomponent* C, icalcomponent* Wurzel)
{
    TZeiten z;
    icalproperty* ps = icalcomponent_get_first_property(C, ICAL_DTSTART_PROPERTY);
    z.Start = MitZone(icalproperty_get_dtstart(ps), ps, Wurzel);
    z.Ganztaegig = z.Start.is_date != 0;
    const TInstant beginn = InstantVon(z.Start);
    icalproperty* pe = icalcomponent_get_first_property(C, ICAL_DTEND_PROPERTY);
    icalproperty* pd = icalcomponent_get_first_property(C, ICAL_DURATION_PROPERTY);
    if (pe) {
        const icaltimetype e = MitZone(icalproperty_get_dtend(pe), pe, Wurzel);
        if (ZeitGueltig(e)) {
            if (z.Ganztaegig)
                z.Tage = static_cast<int>(std::clamp<long>((DatumVon(e) - DatumVon(z.Start)).count(), 1, 366 * 100));
            else
                z.Dauer = std::max(seconds { 0 }, InstantVon(e) - beginn);
        }
    } else if (pd) {
        const icaldurationtype d = icalproperty_get_duration(pd);
        if (!icaldurationtype_is_bad_duration(d) && !d.is_neg) {
            const long tage = std::min<long>(static_cast<long>(d.weeks) * 7L + static_cast<long>(d.days), 366L * 100);
            const long s = static_cast<long>(d.hours) * 3600L + static_cast<long>(d.minutes) * 60L
                + static_cast<long>(d.seconds);
            if (z.Ganztaegig)
                z.Tage = static_cast<int>(std::clamp<long>(tage + s / 86400, 1, 366 * 100));
            else {
                z.NominaleTage = static_cast<int>(tage);
                z.Dauer = seconds { std::min<long>(s, 366L * 100 * 86400) };
            }
        }
    }
    return z;
}

bool Ueberlappt(const TInstanz& I, const TSpanne& S)
{
    if (I.Beginn >= S.Bis)
        return false;
    return I.Ende > S.Von || (I.Ende == I.Beginn && I.Beginn >= S.Von);
}

void InstanzFuellen(icalcomponent* C, icalcomponent* Wurzel, const TZeiten& Z, const icaltimetype& Start, TInstanz& I)
{
    I.Titel = TextWert(C, ICAL_SUMMARY_PROPERTY);
    I.Ort = TextWert(C, ICAL_LOCATION_PROPERTY);
    I.Notiz = TextWert(C, ICAL_DESCRIPTION_PROPERTY);
    I.Ganztaegig = Z.Ganztaegig;
    I.Schwebend = !Start.is_date && !Start.zone;
    if (Z.Ganztaegig) {
        I.ErsterTag = DatumVon(Start);
        I.LetzterTag = I.ErsterTag + days { Z.Tage - 1 };
        I.Beginn = BerlinTagesbeginn(I.ErsterTag);
        I.Ende = BerlinTagesbeginn(I.LetzterTag + days { 1 });
    } else {
        I.Beginn = InstantVon(Start);
        I.Ende = Z.EndeAb(I.Beginn);
        I.ErsterTag = BerlinDatum(I.Beginn);
        I.LetzterTag = BerlinDatum(I.Ende > I.Beginn ? I.Ende - seconds { 1 } : I.Beginn);
    }
    I.Erinnerungen.clear();
    for (icalcomponent* a : Teile(C, ICAL_VALARM_COMPONENT)) {
        icalproperty* tp = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!tp)
            continue;
        const icaltriggertype t = icalproperty_get_trigger(tp);
        TErinnerung e;
        if (!icaltime_is_null_time(t.time)) {
            if (!ZeitGueltig(t.time))
                continue;
            e.Zeitpunkt = InstantVon(MitZone(t.time, tp, Wurzel));
            e.Absolut = true;
        } else {
            if (icaldurationtype_is_bad_duration(t.duration))
                continue;
            icalparameter* rel = icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER);
            const bool amEnde = rel && icalparameter_get_related(rel) == ICAL_RELATED_END;
            const long s = (static_cast<long>(t.duration.weeks) * 604800L + static_cast<long>(t.duration.days) * 86400L
                               + static_cast<long>(t.duration.hours) * 3600L + static_cast<long>(t.duration.minutes) * 60L
                               + static_cast<long>(t.duration.seconds))
                * (t.duration.is_neg ? -1 : 1);
            e.Zeitpunkt = (amEnde ? I.Ende : I.Beginn) + seconds { s };
        }
        icalproperty* ap = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        if (ap) {
            const char* at = icalproperty_get_value_as_string(ap);
            e.Aktion = at ? at : "";
        }
        e.Text = TextWert(a, ICAL_DESCRIPTION_PROPERTY);
        I.Erinnerungen.push_back(std::move(e));
    }
}

namespace {

// Everything but the start is the same for every instance of the master,
// or of a change made to an instance and all later ones.
struct TVorlage {
    std::int64_t Ab = INT64_MIN; // the key of the first instance it shapes
    TZeiten Z;
    TInstanz Basis;
    seconds Verschub { 0 }; // its start after its RECURRENCE-ID's
    days TageVerschub { 0 };
};

// The master's template (Z, from Vorlage) and one per change of all later
// instances, by Ab.
std::vector<TVorlage> Vorlagen(icalcomponent* Master, icalcomponent* Wurzel, const TZeiten& Z, const TInstanz& Vorlage,
    const std::map<std::string, icalcomponent*>& Abweichungen)
{
    std::vector<TVorlage> vorlagen;
    vorlagen.push_back({ INT64_MIN, Z, Vorlage, {}, {} });
    InstanzFuellen(Master, Wurzel, Z, Z.Start, vorlagen.back().Basis);
    // RANGE=THISANDFUTURE (RFC 5545, 3.8.4.4): "When the given recurrence
    // instance is rescheduled, all subsequent instances are also rescheduled
    // by the same time difference", and take its duration and its other
    // properties; later changes of single instances stay as they are.
    for (const auto& [k, c] : Abweichungen) {
        icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        icalparameter* range = rid ? icalproperty_get_first_parameter(rid, ICAL_RANGE_PARAMETER) : nullptr;
        if (!range || icalparameter_get_range(range) != ICAL_RANGE_THISANDFUTURE)
            continue;
        const icaltimetype ursprung = MitZone(icalproperty_get_recurrenceid(rid), rid, Wurzel);
        TVorlage v { SchluesselZahl(ursprung), ZeitenVon(c, Wurzel), Vorlage, {}, {} };
        InstanzFuellen(c, Wurzel, v.Z, v.Z.Start, v.Basis);
        v.Verschub = v.Basis.Beginn - InstantVon(ursprung);
        v.TageVerschub = days { (v.Basis.ErsterTag - DatumVon(ursprung)).count() };
        vorlagen.push_back(std::move(v));
    }
    std::sort(vorlagen.begin(), vorlagen.end(), [](const TVorlage& A, const TVorlage& B) { return A.Ab < B.Ab; });
    return vorlagen;
}

// The instance that starts at Start, from the template that shapes it. Ende:
// its own end (RDATE;VALUE=PERIOD, RFC 5545, 3.8.5.2), else its template's length.
TInstanz AusVorlage(const std::vector<TVorlage>& Liste, const icaltimetype& Start, std::optional<TInstant> Ende)
{
    const std::int64_t schluessel = SchluesselZahl(Start);
    const TVorlage& v = *std::prev(std::upper_bound(Liste.begin(), Liste.end(), schluessel,
        [](std::int64_t K, const TVorlage& V) { return K < V.Ab; }));
    TInstanz i = v.Basis;
    if (v.Z.Ganztaegig) {
        i.ErsterTag = DatumVon(Start) + v.TageVerschub;
        i.LetzterTag = i.ErsterTag + days { v.Z.Tage - 1 };
        i.Beginn = BerlinTagesbeginn(i.ErsterTag);
        i.Ende = BerlinTagesbeginn(i.LetzterTag + days { 1 });
    } else {
        i.Beginn = InstantVon(Start) + v.Verschub;
        i.Ende = Ende && *Ende >= i.Beginn ? *Ende : v.Z.EndeAb(i.Beginn);
        i.ErsterTag = BerlinDatum(i.Beginn);
        i.LetzterTag = BerlinDatum(i.Ende > i.Beginn ? i.Ende - seconds { 1 } : i.Beginn);
    }
    const seconds verschub = i.Beginn - v.Basis.Beginn;
    // A reminder relative to the start or the end moves with its instance; one
    // at a fixed moment belongs to the series once, with its first instance.
    std::erase_if(i.Erinnerungen, [&](const TErinnerung& e) { return e.Absolut && verschub != seconds { 0 }; });
    for (TErinnerung& e : i.Erinnerungen)
        if (!e.Absolut)
            e.Zeitpunkt += verschub;
    return i;
}

// Offers each start of the rule R of the series Z from Ab to Bis to
// Kandidat; true when it took no more. What cuts the answer goes to Kuerzen.
template <class TKuerzen, class TKandidat>
bool RegelDurchlaufen(icalproperty* R, const TZeiten& Z, const TSpanne& Spanne, TInstant Ab, TInstant Bis,
    TKuerzen&& Kuerzen, TKandidat&& Kandidat)
{
    icalrecurrencetype regel = icalproperty_get_rrule(R);
    if (!RegelAuswertbar(regel)) {
        Kuerzen("Die Wiederholungsregel " + RegelText(R) + " wird nicht ausgewertet (zu fein oder unerfüllbar).");
        return false;
    }
    if (Unerfuellbar(regel))
        return false;
    if (!icaltime_is_null_time(regel.until) && !regel.until.is_date && !icaltime_is_utc(regel.until))
        regel.until.zone = Z.Start.zone; // a floating UNTIL is read in the series' zone
    ZaehlungAlsEnde(regel, Z.Start);
    // libical's iterator steps a zoned start through the zone: a time in the
    // hour skipped in spring becomes an hour later, and so do all later
    // instances. The rule is stepped on the wall clock instead (RFC 5545,
    // 3.3.10: the rule counts in local time), each time read in the zone after.
    const bool wandzeit = Z.Start.zone && !icaltime_is_utc(Z.Start) && !Z.Start.is_date;
    if (wandzeit && !icaltime_is_null_time(regel.until) && !regel.until.is_date)
        regel.until = Schwebend(WandzeitIn(InstantVon(regel.until), Z.Start.zone));
    // Start the iterator near the span: a plain step is counted forward
    // here (one step early); other rules jump with libical, from a
    // period before, since it lands at the start of a period.
    icaltimetype anfang = Z.Start;
    const std::int64_t schritt = SchrittSekunden(regel);
    const bool springen = Ab > InstantVon(Z.Start);
    const icaltimezone* zone = icaltime_is_utc(Z.Start) ? UtcZone() : Z.Start.zone;
    if (springen && schritt > 0) {
        // The earliest start that reaches into the span, without the margin for libical's jumps.
        const TInstant frueh = Spanne.Von - (Z.Ganztaegig ? seconds { days { Z.Tage } } : Z.Laengste());
        const icaltimetype wandAb = Z.Start.is_date ? IcalDatum(BerlinDatum(frueh)) : WandzeitIn(frueh, zone);
        const std::int64_t k = (WandSekunden(wandAb) - WandSekunden(Z.Start)) / schritt - 1;
        if (k > 0) {
            const std::int64_t s = k * schritt;
            icaltime_adjust(&anfang, static_cast<int>(s / 86400), 0, 0, static_cast<int>(s % 86400));
        }
    }
    TIcalRecurIterator it(icalrecur_iterator_new(regel, wandzeit ? Schwebend(anfang) : anfang));
    if (!it) {
        Kuerzen("Die Wiederholungsregel " + RegelText(R) + " ist ungültig.");
        return false;
    }
    if (springen && schritt == 0 && regel.count == 0) {
        const days vorlauf { regel.freq == ICAL_YEARLY_RECURRENCE ? 370 : regel.freq == ICAL_MONTHLY_RECURRENCE ? 32 : 8 };
        const TInstant von = Ab - vorlauf;
        if (von > InstantVon(Z.Start))
            icalrecur_iterator_set_start(it.get(),
                Z.Start.is_date ? IcalDatum(BerlinDatum(von))
                                : (wandzeit ? Schwebend(WandzeitIn(von, zone)) : WandzeitIn(von, zone)));
    }
    std::size_t schritte = 0;
    for (;;) {
        icaltimetype t = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(t))
            break;
        if (++schritte > MaxSchritteJeSerie) {
            Kuerzen("nach " + std::to_string(MaxSchritteJeSerie) + " Schritten der Wiederholungsregel abgebrochen.");
            break;
        }
        t.zone = Z.Start.zone;
        t.is_date = Z.Start.is_date;
        if (!ZeitGueltig(t))
            break;
        if (InstantVon(t) >= Bis)
            break;
        if (InstantVon(t) < Ab)
            continue;
        if (!Kandidat(t))
            return true;
    }
    return false;
}

} // namespace

void SerieEntfalten(const std::string& Uid, const std::map<std::string, icalcomponent*>& Abweichungen,
    icalcomponent* Master, icalcomponent* Wurzel, const TSpanne& Spanne, TAbfrage& Abfrage, std::size_t& Uebrig)
{
    const TZeiten z = ZeitenVon(Master, Wurzel);
    std::string regelText;
    for (icalproperty* r : Eigenschaften(Master, ICAL_RRULE_PROPERTY))
        regelText = regelText.empty() ? RegelText(r) : regelText;
    const bool serie = !regelText.empty() || icalcomponent_get_first_property(Master, ICAL_RDATE_PROPERTY);

    std::size_t anzahl = 0;
    auto cut = [&](const std::string& Grund) {
        Abfrage.Gekuerzt = true;
        const std::string titel = TextWert(Master, ICAL_SUMMARY_PROPERTY);
        Abfrage.Hinweise.push_back("„" + titel + "“: " + Grund);
    };
    TInstanz vorlage;
    vorlage.Uid = Uid;
    vorlage.Wiederholung = regelText;
    {
        icalproperty* ps = icalcomponent_get_first_property(Master, ICAL_DTSTART_PROPERTY);
        vorlage.Zeitzone = z.Start.is_date || icaltime_is_utc(z.Start) ? std::string() : TzidVon(ps);
    }
    const std::vector<TVorlage> vorlagen = Vorlagen(Master, Wurzel, z, vorlage, Abweichungen);
    // Instances moved earlier by such a change can reach into the span from after it.
    TInstant bis = Spanne.Bis;
    for (const TVorlage& v : vorlagen)
        bis = std::max(bis, Spanne.Bis - std::min(v.Verschub, seconds { 0 }) - std::min(v.TageVerschub, days { 0 }));
    auto aufnehmen = [&](const icaltimetype& Start, std::optional<TInstant> Ende = std::nullopt) {
        if (Uebrig == 0 || anzahl >= MaxInstanzenJeSerie)
            return false;
        TInstanz i = AusVorlage(vorlagen, Start, Ende);
        if (!Ueberlappt(i, Spanne))
            return true;
        if (serie)
            i.RecurrenceId = Schluessel(Start);
        Abfrage.Instanzen.push_back(std::move(i));
        ++anzahl;
        --Uebrig;
        return true;
    };
    if (!serie) {
        aufnehmen(z.Start);
        return;
    }

    // EXDATEs: keys, and whole dates that remove every instance of that day.
    // Keys as numbers here (UTC seconds or days), the text only for what is shown.
    std::set<std::int64_t> ausgenommen;
    std::set<sys_days> ausgenommeneTage;
    for (icalproperty* p : Eigenschaften(Master, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype t = MitZone(icalproperty_get_exdate(p), p, Wurzel);
        if (!ZeitGueltig(t))
            continue;
        if (t.is_date && !z.Ganztaegig)
            ausgenommeneTage.insert(DatumVon(t));
        else
            ausgenommen.insert(SchluesselZahl(t));
    }
    for (const auto& [k, c] : Abweichungen)
        ausgenommen.insert(SchluesselZahl(icaltime_from_string(k.c_str())));
    std::set<std::int64_t> gesehen;
    auto kandidat = [&](icaltimetype Start, std::optional<TInstant> Ende = std::nullopt) {
        const std::int64_t k = SchluesselZahl(Start);
        if (!gesehen.insert(k).second || ausgenommen.count(k))
            return true;
        if (!ausgenommeneTage.empty() && !Start.is_date) {
            const icaltimetype wand = WandzeitIn(InstantVon(Start), z.Start.zone);
            if (ausgenommeneTage.count(DatumVon(wand)))
                return true;
        }
        return aufnehmen(Start, Ende);
    };

    // The span widened by the duration: an instance that starts earlier can still reach into it.
    seconds dauer { 0 };
    for (const TVorlage& v : vorlagen)
        dauer = std::max(dauer,
            (v.Z.Ganztaegig ? seconds { days { v.Z.Tage + 1 } } : v.Z.Laengste() + seconds { days { 1 } })
                + (v.Verschub < seconds { 0 } ? -v.Verschub : seconds { 0 }) + days { std::abs(v.TageVerschub.count()) });
    const TInstant ab = Spanne.Von - dauer;
    bool voll = false;
    if (InstantVon(z.Start) < bis)
        voll = !kandidat(z.Start); // DTSTART is always the first instance (RFC 5545, 3.8.5.3)
    for (icalproperty* r : Eigenschaften(Master, ICAL_RRULE_PROPERTY)) {
        if (voll)
            break;
        voll = RegelDurchlaufen(r, z, Spanne, ab, bis, cut, kandidat);
    }
    for (icalproperty* p : Eigenschaften(Master, ICAL_RDATE_PROPERTY)) {
        if (voll)
            break;
        const icaldatetimeperiodtype dp = icalproperty_get_rdate(p);
        icaltimetype t = icaltime_is_null_time(dp.time) ? dp.period.start : dp.time;
        t = MitZone(t, p, Wurzel);
        std::optional<TInstant> ende;
        if (icaltime_is_null_time(dp.time) && !t.is_date) {
            if (!icaltime_is_null_time(dp.period.end) && ZeitGueltig(dp.period.end))
                ende = InstantVon(MitZone(dp.period.end, p, Wurzel));
            else if (!icaldurationtype_is_bad_duration(dp.period.duration) && !dp.period.duration.is_neg)
                ende = InstantVon(t) + seconds { icaldurationtype_as_int(dp.period.duration) };
        }
        if (ZeitGueltig(t) && InstantVon(t) < bis && (ende ? *ende >= Spanne.Von : InstantVon(t) >= ab))
            voll = !kandidat(t, ende);
    }
    if (voll)
        cut("mehr als " + std::to_string(std::min(MaxInstanzenJeSerie, anzahl)) + " Wiederholungen in der Spanne; nur "
            + std::to_string(anzahl) + " werden gezeigt.");
}

} // namespace detail
