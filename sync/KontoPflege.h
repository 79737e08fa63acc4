// Adding and removing accounts and subscriptions: what the command line and
// the window share, so that both make the same collections, write the same
// konten.ini and take back the same steps when one fails.
#pragma once

#include "Abo.h"
#include "CalDavKonto.h"
#include "DavKlient.h"
#include "Konten.h"
#include "SammlungsSync.h"

#include <QString>
#include <QUrl>
#include <vector>

class TTerminSpeicher;

// "anna@cloud.example.org", with the port when it is not the scheme's own.
[[nodiscard]] QString KontoStandardName(const QUrl& Adresse, const QString& Benutzer);

// An address as typed, trimmed, with "https://" in front when it names no
// scheme: the provider's host name is enough ("kalender.example.org",
// "example.org/ferien.ics"), for accounts and feeds alike.
[[nodiscard]] QString MitSchema(const QString& Text);

// The server's address as typed: https://, or a bare host name ("kalender.example.org",
// https:// assumed, MitSchema), or http:// for this computer
// (localhost, 127.0.0.1, ::1) or where the user confirmed it (HttpBestaetigt);
// no password in it; "/" as path when none. Empty with a German Meldung.
[[nodiscard]] QUrl KontoAdresse(const QString& Text, bool HttpBestaetigt, QString& Meldung);
// Whether Adresse is plain http:// to another computer (it needs the user's confirmation).
[[nodiscard]] bool HttpZuAnderemRechner(const QUrl& Adresse);

// What a sync of the account needs: its address, user, pinned certificate, and Passwort.
[[nodiscard]] TZugang KontoZugang(const TKonto& Konto, const QString& Passwort);
// One sync order per calendar of the account.
[[nodiscard]] std::vector<TSyncAuftrag> KontoAuftraege(const TKonto& Konto);

// Makes a collection for each of Gewaehlt, adds Konto with them to Konten
// and writes konten.ini. When a step fails, the collections made are removed
// again and Konten stays as it was: false with a German Meldung. Hinweis:
// what KontenSchreiben says beside (a damaged file kept).
bool KontoAnlegen(TKonten& Konten, TKonto& Konto, const std::vector<TKalenderInfo>& Gewaehlt,
    TTerminSpeicher& Speicher, QString& Meldung, QString& Hinweis);

// Takes the account Name out of Konten and konten.ini and forgets what the
// sync knew of its calendars; with LokalLoeschen its collections go too
// (each file only in the version the store last read), else they stay as
// collections of their own. The password is the caller's (Passwort.h).
// Entfernt: the account as it was. False with a German Meldung when konten.ini
// could not be written (then nothing changed) or a collection could not be
// removed whole (the account is gone all the same).
bool KontoEntfernen(TKonten& Konten, const QString& Name, bool LokalLoeschen, TTerminSpeicher& Speicher,
    TKonto& Entfernt, QString& Meldung, QString& Hinweis);

// Makes Abo's read-only collection (a folder named after Abo.Name, a colour
// no other collection has while there are free ones), fetches
// the feed into it and adds the subscription to Konten and konten.ini.
// Waits for the network in the calling thread. When a step fails, the
// collection is removed again: false with a German Meldung. Bericht: the
// first fetch.
bool AboAnlegen(TKonten& Konten, TAbo& Abo, TTerminSpeicher& Speicher, TAboBericht& Bericht, QString& Meldung,
    QString& Hinweis);

// Takes the subscription Name out of Konten and konten.ini and removes its
// collection (its events come from the feed). Entfernt: the subscription as it was.
bool AboEntfernen(TKonten& Konten, const QString& Name, TTerminSpeicher& Speicher, TAbo& Entfernt, QString& Meldung,
    QString& Hinweis);
