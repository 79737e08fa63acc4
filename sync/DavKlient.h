// One HTTP request at a time to a CalDAV server, waited for in the calling
// thread (its own QEventLoop): usable from a worker thread, where the window
// runs the sync, and from the command line. QtNetwork does HTTP and TLS
// (certificates checked against the system's store).
//
// - Credentials are given only when the server asks (401), once per request:
//   a second 401 is the answer "wrong user name or password"; or with the
//   first request where the server asked before (SofortAnmelden).
//   Only the account's own host (scheme, host and port of Adresse) gets
//   them: a redirect elsewhere that asks for them gets nothing and a message.
// - Redirects are followed by this class, with the same method and body,
//   within the same scheme and at most MaxUmleitungen times.
// - http:// only for localhost, 127.0.0.1 and ::1, unless HttpErlaubt.
// - A certificate the system does not trust is refused with a message naming
//   the host, unless its SHA-256 fingerprint is the one pinned for the account.
// - Bounded: an answer is read as it comes, through a read buffer of
//   LesePufferBytes (the network thread reads no further ahead), and the
//   request ends the moment the answer passes MaxAntwort, so memory stays
//   within a small multiple of the cap whatever the server sends; a request
//   ends after FristMs in all, however steadily a trickle of bytes comes, as
//   well as after ZeitlimitMs without a byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <optional>
#include <memory>

class QNetworkAccessManager;

inline constexpr int MaxUmleitungen = 5;
// An answer larger than this is refused: 2,000 appointments of a calendar come to a few MB.
inline constexpr qint64 MaxAntwortBytes = 256LL * 1024 * 1024;
inline constexpr qint64 LesePufferBytes = 256 * 1024; // what the network thread reads ahead of us
// One request in all: a calendar's first listing on a slow home server, with room.
inline constexpr int FristStandardMs = 15 * 60 * 1000;

struct TZugang {
    QUrl Adresse; // the server as the user gave it ("https://dav.example.org/")
    QString Benutzer;
    QString Passwort;
    bool HttpErlaubt = false; // plain http:// to another host than this one: the user confirmed it
    QByteArray Fingerabdruck; // SHA-256 of a certificate the user chose to trust (hex, lower case), or empty
    // No byte for this long: the request fails. Radicale with 2,000 items took over 30 s to start its
    // first answer on a busy machine of this kind; a home server may be slower still.
    int ZeitlimitMs = 120'000;
    qint64 MaxAntwort = MaxAntwortBytes; // a larger answer is refused
    int FristMs = FristStandardMs; // one request in all, redirects each anew
    // The server asked for the password before: it goes with the first request to the account's own
    // host (Basic, over https or to this computer), not only after a 401.
    bool SofortAnmelden = false;
};

struct THttpAntwort {
    int Status = 0; // HTTP status; 0 when no answer came (then Fehler says why)
    QByteArray Inhalt;
    QByteArray Etag; // the ETag header, as sent
    QByteArray GeaendertAm; // the Last-Modified header, as sent
    QByteArray Zertifikat; // SHA-256 of a certificate refused as untrusted (hex, lower case), else empty
    QUrl Url; // where the answer came from (after redirects)
    QString Fehler; // German; empty when an HTTP answer came
    [[nodiscard]] bool Ok() const { return Status >= 200 && Status < 300; }
};

using TKopfzeilen = QList<QPair<QByteArray, QByteArray>>;

// Whether a value may go into a request's header line: no control character
// (CR and LF would end the line and start another, injected one).
[[nodiscard]] bool KopfwertSicher(const QByteArray& Wert);

// The German message for a failure of the network (never Qt's English text), naming the host.
[[nodiscard]] QString NetzMeldung(QNetworkReply::NetworkError Fehler, const QString& Host);

class TDavKlient {
public:
    explicit TDavKlient(TZugang Zugang);
    ~TDavKlient();
    TDavKlient(const TDavKlient&) = delete;
    TDavKlient& operator=(const TDavKlient&) = delete;

    [[nodiscard]] const TZugang& Zugang() const { return FZugang; }
    // A flag another thread may set: the request under way is aborted within
    // about 50 ms, and every later one fails at once ("abgebrochen").
    void AbbruchSetzen(const std::atomic<bool>* Abbrechen) { FAbbrechen = Abbrechen; }
    // The end of the whole run (a sync of an account, with all its requests): a request under way then
    // ends, and every later one fails at once with a German message. Unset: no end but each request's.
    void LaufendeSetzen(std::chrono::steady_clock::time_point Ende, int LaufMs)
    {
        FLaufende = Ende;
        FLaufMs = LaufMs;
    }

    THttpAntwort Anfrage(
        const QByteArray& Methode, const QUrl& Url, const QByteArray& Inhalt = {}, const TKopfzeilen& Kopf = {});
    // PROPFIND with a body listing the properties, Depth 0 or 1.
    THttpAntwort Propfind(const QUrl& Url, int Tiefe, const QByteArray& Inhalt);
    // REPORT with an XML body.
    THttpAntwort Report(const QUrl& Url, const QByteArray& Inhalt, const TKopfzeilen& Kopf = {});

    // The German message for an answer that is no success ("Anmeldung bei … fehlgeschlagen", "… antwortete mit HTTP
    // 500").
    [[nodiscard]] static QString Meldung(const THttpAntwort& Antwort, const QUrl& Url);
    // Whether Url is on the account's own host: the same scheme, host and port as Zugang().Adresse.
    [[nodiscard]] bool EigenerHost(const QUrl& Url) const;
    // Whether the account's own host asked for the password and took it.
    [[nodiscard]] bool AnmeldungAngenommen() const { return FAnmeldungAngenommen; }

private:
    [[nodiscard]] QString LaufZuLang() const;
    THttpAntwort EineAnfrage(
        const QByteArray& Methode, const QUrl& Url, const QByteArray& Inhalt, const TKopfzeilen& Kopf);
    TZugang FZugang;
    std::unique_ptr<QNetworkAccessManager> FNetz;
    const std::atomic<bool>* FAbbrechen = nullptr;
    bool FGefragt = false; // the own host asked for the password (401) and got it
    bool FAnmeldungAngenommen = false;
    std::optional<std::chrono::steady_clock::time_point> FLaufende;
    int FLaufMs = 0;
};
