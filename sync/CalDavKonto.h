// Finding an account's calendars (RFC 6764 §5, RFC 4791 §6, RFC 5397): from
// the address the user gave, or its /.well-known/caldav, to the principal,
// its calendar home, and the calendars in it with name, colour and whether
// the user may write them.
#pragma once

#include "DavKlient.h"

#include <QList>
#include <QString>
#include <QUrl>

struct TKalenderInfo {
    QUrl Url; // the calendar collection, ending in "/"
    QString Anzeigename; // DAV:displayname, else the last part of the path
    QString Farbe; // "#rrggbb" (Apple's calendar-color, its alpha dropped), or empty
    bool NurLesen = false; // current-user-privilege-set grants no write
    bool SyncToken = false; // the collection reports a DAV:sync-token (sync-collection works)
};

struct TKontoInfo {
    QUrl Prinzipal;
    QUrl Heim; // calendar-home-set
    QList<TKalenderInfo> Kalender; // those that hold events (VEVENT)
};

// False with a German Meldung (401: wrong password; no principal found; a network fault).
bool KontoEntdecken(TDavKlient& Klient, TKontoInfo& Konto, QString& Meldung);

// The calendars of a home collection (Depth 1).
bool KalenderAuflisten(TDavKlient& Klient, const QUrl& Heim, QList<TKalenderInfo>& Kalender, QString& Meldung);
