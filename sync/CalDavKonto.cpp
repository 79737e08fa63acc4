/*
 * Finds a CalDAV account's calendars by a chain of PROPFINDs: first the principal, then its
 * calendar home, then the collections below it. KontoEntdecken walks the chain and ends by calling
 * KalenderAuflisten, which also works alone with a known home. Both go through Fragen, which sends
 * the request, reads the multistatus and reports the address that answered after redirects.
 * Relative hrefs are resolved against that address, not the one first asked.
 */
#include "CalDavKonto.h"

#include "DavAntwort.h"
#include "DavXml.h"

namespace {

const TDavEigenschaft* Eigenschaft(const TDavAntwort& A, const char* Ns, const char* Name)
{
    // The pointer leads into A and holds only as long as A does; nullptr means the server gave no
    // such property with a 2xx status.
    const auto it = A.Gefunden.constFind(DavSchluessel(Ns, Name));
    return it == A.Gefunden.constEnd() ? nullptr : &*it;
}

// A PROPFIND's multistatus, or false with the message.
bool Fragen(TDavKlient& K, const QUrl& Url, int Tiefe, const QList<TXmlName>& Props, TMultistatus& Ms, QUrl& Wo,
    QString& Meldung, int* Status = nullptr)
{
    const THttpAntwort a = K.Propfind(Url, Tiefe, PropfindXml(Props));
    // Filled in before the check for 207, so that a caller can tell a 401 from a 404 although both
    // return false.
    if (Status)
        *Status = a.Status;
    Wo = a.Url;
    if (a.Status != 207) {
        Meldung = TDavKlient::Meldung(a, Url);
        return false;
    }
    return MultistatusLesen(a.Inhalt, Ms, Meldung);
}

// The first href of a property in the answer for the asked resource.
QUrl ErsteHref(const TMultistatus& Ms, const QUrl& Basis, const char* Ns, const char* Name)
{
    for (const TDavAntwort& a : Ms.Antworten)
        if (const TDavEigenschaft* e = Eigenschaft(a, Ns, Name); e && !e->Hrefs.isEmpty())
            return Basis.resolved(QUrl(e->Hrefs.first()));
    return {};
}

QString Farbe(QString F)
{
    // " #FF2968CC " becomes "#ff2968"; "red" or the short "#f00" gives an empty string.
    F = F.trimmed();
    if (F.size() == 9 && F.startsWith(u'#'))
        F.truncate(7); // #rrggbbaa
    return F.size() == 7 && F.startsWith(u'#') ? F.toLower() : QString();
}

QUrl MitSchraegstrich(QUrl U)
{
    // Without the slash QUrl::resolved replaces the last part: "x.ics" against "/dav/anna" gives
    // "/dav/x.ics", against "/dav/anna/" it gives "/dav/anna/x.ics".
    if (!U.path().endsWith(u'/'))
        U.setPath(U.path() + u'/');
    return U;
}

} // namespace

bool KontoEntdecken(TDavKlient& K, TKontoInfo& Konto, QString& Meldung)
{
    Konto = {};
    const QUrl basis = K.Zugang().Adresse;
    QUrl bekannt = basis;
    bekannt.setPath(QStringLiteral("/.well-known/caldav"));
    QUrl wurzel = basis;
    wurzel.setPath(QStringLiteral("/"));
    // Tried in this order until one names a principal or a home; a 404, or a 207 with neither
    // property, moves on to the next.
    QList<QUrl> versuche { basis, bekannt, wurzel };
    QString ersteMeldung;
    for (const QUrl& u : versuche) {
        TMultistatus ms;
        QUrl wo;
        QString m;
        int status = 0;
        if (Fragen(K, u, 0, { { DavNs, "current-user-principal" }, { CalDavNs, "calendar-home-set" } }, ms, wo, m,
                &status)) {
            Konto.Prinzipal = ErsteHref(ms, wo, DavNs, "current-user-principal");
            Konto.Heim = ErsteHref(ms, wo, CalDavNs, "calendar-home-set"); // the address may be the principal
            if (!Konto.Prinzipal.isEmpty() || !Konto.Heim.isEmpty())
                break;
        } else if (status == 401 || status == 0) {
            Meldung = m; // wrong password, or no server at all: trying other paths does not help
            return false;
        }
        // Keeps the earliest message there is, for the text below; a 207 that merely lacks the
        // properties leaves m empty.
        if (ersteMeldung.isEmpty())
            ersteMeldung = m;
    }
    if (Konto.Heim.isEmpty() && !Konto.Prinzipal.isEmpty()) {
        TMultistatus ms;
        QUrl wo;
        if (!Fragen(K, Konto.Prinzipal, 0, { { CalDavNs, "calendar-home-set" } }, ms, wo, Meldung))
            return false;
        Konto.Heim = ErsteHref(ms, wo, CalDavNs, "calendar-home-set");
    }
    if (Konto.Heim.isEmpty()) {
        Meldung
            = QStringLiteral("Unter „%1“ wurde kein CalDAV-Kalender gefunden%2.")
                  .arg(basis.toDisplayString(),
                      ersteMeldung.isEmpty() ? QString() : QStringLiteral(" (") + ersteMeldung + QStringLiteral(")"));
        return false;
    }
    Konto.Heim = MitSchraegstrich(Konto.Heim);
    return KalenderAuflisten(K, Konto.Heim, Konto.Kalender, Meldung);
}

bool KalenderAuflisten(TDavKlient& K, const QUrl& Heim, QList<TKalenderInfo>& Kalender, QString& Meldung)
{
    Kalender.clear();
    TMultistatus ms;
    QUrl wo;
    if (!Fragen(K, Heim, 1,
            { { DavNs, "resourcetype" }, { DavNs, "displayname" }, { AppleNs, "calendar-color" },
                { CalDavNs, "supported-calendar-component-set" }, { DavNs, "current-user-privilege-set" },
                { DavNs, "sync-token" } },
            ms, wo, Meldung))
        return false;
    for (const TDavAntwort& a : ms.Antworten) {
        const TDavEigenschaft* typ = Eigenschaft(a, DavNs, "resourcetype");
        // A Depth 1 answer lists the home itself too; it drops out here unless it is a calendar,
        // as do plain folders.
        if (!typ || !typ->Elemente.contains(DavSchluessel(CalDavNs, "calendar")))
            continue;
        // A server that does not report the set is taken to hold events; only a set that names
        // components without VEVENT, such as VTODO alone, leaves the calendar out.
        if (const TDavEigenschaft* komp = Eigenschaft(a, CalDavNs, "supported-calendar-component-set");
            komp && !komp->Namen.isEmpty() && !komp->Namen.contains(QStringLiteral("VEVENT")))
            continue;
        TKalenderInfo k;
        k.Url = MitSchraegstrich(wo.resolved(QUrl(a.Href)));
        if (const TDavEigenschaft* n = Eigenschaft(a, DavNs, "displayname"))
            k.Anzeigename = n->Text.trimmed();
        if (k.Anzeigename.isEmpty()) {
            const QStringList teile = k.Url.path().split(u'/', Qt::SkipEmptyParts);
            k.Anzeigename = teile.isEmpty() ? k.Url.host() : teile.last();
        }
        if (const TDavEigenschaft* f = Eigenschaft(a, AppleNs, "calendar-color"))
            k.Farbe = Farbe(f->Text);
        if (const TDavEigenschaft* r = Eigenschaft(a, DavNs, "current-user-privilege-set")) {
            // Elemente is a flat list of what is inside the property, so a privilege is found
            // however deep it stands. Without the property NurLesen stays false and the calendar
            // counts as writable.
            const QStringList& e = r->Elemente;
            k.NurLesen = !e.contains(DavSchluessel(DavNs, "write")) && !e.contains(DavSchluessel(DavNs, "all"))
                && !e.contains(DavSchluessel(DavNs, "write-content"));
        }
        if (const TDavEigenschaft* t = Eigenschaft(a, DavNs, "sync-token"))
            k.SyncToken = !t->Text.trimmed().isEmpty();
        Kalender << k;
    }
    return true;
}
