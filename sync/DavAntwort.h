// The reader of WebDAV multistatus answers (RFC 4918 §13, RFC 6578 §6.4):
// PROPFIND, calendar-multiget and sync-collection. QXmlStreamReader does the
// XML (no external entities, a limit on entity expansion); this file only
// picks out responses, their hrefs and status, and the properties a server
// found (in a 2xx propstat). Pure: no network, fuzzed as such.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A property's content. Text: its own text (getetag, displayname,
// calendar-data, sync-token). Hrefs: the DAV:href elements inside it
// (current-user-principal, calendar-home-set). Elemente: every element
// inside it as "namespace|name" (resourcetype, current-user-privilege-set).
// Namen: the name="" attributes inside it (supported-calendar-component-set).
struct TDavEigenschaft {
    QString Text;
    QStringList Hrefs;
    QStringList Elemente;
    QStringList Namen;
};

struct TDavAntwort {
    QString Href; // as written, trimmed
    int Status = 0; // the response's own status ("HTTP/1.1 404 Not Found" → 404), 0 when it has none
    QHash<QString, TDavEigenschaft> Gefunden; // by "namespace|name", from propstats with a 2xx status
};

struct TMultistatus {
    QList<TDavAntwort> Antworten;
    QString SyncToken; // the multistatus' own DAV:sync-token (sync-collection), empty when none
};

inline constexpr char DavNs[] = "DAV:";
inline constexpr char CalDavNs[] = "urn:ietf:params:xml:ns:caldav";
inline constexpr char AppleNs[] = "http://apple.com/ns/ical/";
[[nodiscard]] QString DavSchluessel(const char* Ns, const char* Name); // "DAV:|getetag"

// The number of a status line ("HTTP/1.1 207 Multi-Status" → 207); 0 when it is none.
[[nodiscard]] int StatusZahl(QStringView Zeile);

// Reads a multistatus body. False with a German Meldung when it is no
// well-formed XML or has no DAV:multistatus at its root.
bool MultistatusLesen(const QByteArray& Xml, TMultistatus& Ergebnis, QString& Meldung);
