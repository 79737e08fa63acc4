/*
 * Sends WebDAV requests and waits for each answer in a local event loop, so that callers simply
 * get a THttpAntwort back. Propfind and Report go through Anfrage, which follows redirects itself
 * and calls EineAnfrage once per hop. That one checks time, headers and address, sends, collects
 * the body and works out what went wrong. A request without a usable answer comes back with Status
 * 0 and a German Fehler, an HTTP error keeps its status, and Meldung makes a text of either. The
 * cancel flag, the run's end and the login state are members, so they reach beyond a single
 * request.
 */
#include "DavKlient.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>
#include <algorithm>

namespace {

bool LokalerHost(const QUrl& U)
{
    // QUrl::host() gives an IPv6 address without its brackets, hence the plain "::1".
    const QString h = U.host().toLower();
    return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1");
}

QString HostText(const QUrl& U)
{
    // port() is -1 when the address names none; the text then stays without one.
    return U.port() > 0 ? U.host() + u':' + QString::number(U.port()) : U.host();
}

QString Groesse(qint64 Bytes)
{
    // Whole megabytes are shown as such (20971520 gives "20 MB"), the rest in KB rounded up:
    // 1572864 gives "1536 KB", 1500 gives "2 KB".
    constexpr qint64 MB = 1024 * 1024;
    return Bytes >= MB && Bytes % MB == 0 ? QStringLiteral("%1 MB").arg(Bytes / MB)
                                          : QStringLiteral("%1 KB").arg((Bytes + 1023) / 1024);
}

} // namespace

// Keeps line breaks out of header values, where they would start a header of their own. The tab is
// refused as well, and an empty value passes.
bool KopfwertSicher(const QByteArray& Wert)
{
    return std::none_of(Wert.begin(), Wert.end(), [](char C) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character without this cast.
        const auto c = static_cast<unsigned char>(C);
        return c < 0x20 || c == 0x7f;
    });
}

QString NetzMeldung(QNetworkReply::NetworkError Fehler, const QString& Host)
{
    switch (Fehler) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Der Server „%1“ ist nicht erreichbar (Verbindung abgelehnt).").arg(Host);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der Server „%1“ hat die Verbindung geschlossen, bevor die Antwort vollständig war.")
            .arg(Host);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Der Rechner „%1“ ist unbekannt.").arg(Host);
    // Qt reports its transfer timeout as a cancelled operation, so both read as a timeout here.
    // EineAnfrage therefore looks at its own reasons for an abort before it asks for this text.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Der Server „%1“ antwortet nicht (Zeitüberschreitung).").arg(Host);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Die verschlüsselte Verbindung zu „%1“ kam nicht zustande.").arg(Host);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("Das Netz ist gerade nicht verfügbar; „%1“ ist nicht erreichbar.").arg(Host);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("Der Proxy auf dem Weg zu „%1“ versagte.").arg(Host);
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Der Proxy auf dem Weg zu „%1“ verlangt eine Anmeldung.").arg(Host);
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("„%1“ leitet unzulässig um.").arg(Host);
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::UnknownContentError:
        return QStringLiteral("Die Antwort von „%1“ ist kein gültiges HTTP; sie wird nicht gelesen.").arg(Host);
    default:
        return QStringLiteral("Die Verbindung zu „%1“ brach ab (Netzfehler %2).").arg(Host).arg(int(Fehler));
    }
}

TDavKlient::TDavKlient(TZugang Zugang)
    : FZugang(std::move(Zugang))
    , FNetz(std::make_unique<QNetworkAccessManager>())
{
    // Redirects come back as ordinary answers, so that Anfrage can check the target before
    // anything is sent there.
    FNetz->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // EineAnfrage owns each reply through a unique_ptr; if the manager deleted it as well, it
    // would be freed twice.
    FNetz->setAutoDeleteReplies(false);
}

TDavKlient::~TDavKlient() = default;

THttpAntwort TDavKlient::Propfind(const QUrl& Url, int Tiefe, const QByteArray& Inhalt)
{
    return Anfrage("PROPFIND", Url, Inhalt,
        { { "Depth", QByteArray::number(Tiefe) }, { "Content-Type", "application/xml; charset=utf-8" } });
}

THttpAntwort TDavKlient::Report(const QUrl& Url, const QByteArray& Inhalt, const TKopfzeilen& Kopf)
{
    // The caller's headers, such as Depth, come along; only the Content-Type is added here.
    TKopfzeilen k = Kopf;
    k.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/xml; charset=utf-8")));
    return Anfrage("REPORT", Url, Inhalt, k);
}

// Repeats the request with the same method, body and headers at each new address; a 301 or 302
// does not turn it into a GET. The returned Url is the address that answered last, which callers
// need to resolve relative hrefs.
THttpAntwort TDavKlient::Anfrage(
    const QByteArray& Methode, const QUrl& Url, const QByteArray& Inhalt, const TKopfzeilen& Kopf)
{
    QUrl url = Url;
    for (int umleitungen = 0;; ++umleitungen) {
        THttpAntwort a = EineAnfrage(Methode, url, Inhalt, Kopf);
        if (a.Status != 301 && a.Status != 302 && a.Status != 307 && a.Status != 308)
            return a;
        const QUrl weiter = a.Url; // EineAnfrage puts the Location there
        // The scheme must stay the same in both directions, so an https request never goes on over
        // http. Without a Location header a.Url is still the address just asked; the loop then
        // asks it again until the limit below ends it.
        if (!weiter.isValid() || weiter.scheme() != url.scheme()) {
            a.Status = 0;
            a.Fehler = QStringLiteral("„%1“ leitet auf „%2“ um, ein anderes Protokoll; das wird nicht befolgt.")
                           .arg(url.toDisplayString(), weiter.toDisplayString());
            return a;
        }
        // umleitungen counts the redirects already followed: MaxUmleitungen of them are allowed,
        // and the next one ends the request.
        if (umleitungen >= MaxUmleitungen) {
            a.Status = 0;
            a.Fehler = QStringLiteral("„%1“ leitet mehr als %2-mal um; der Abgleich gibt auf.")
                           .arg(Url.toDisplayString())
                           .arg(MaxUmleitungen);
            return a;
        }
        url = weiter;
    }
}

THttpAntwort TDavKlient::EineAnfrage(
    const QByteArray& Methode, const QUrl& Url, const QByteArray& Inhalt, const TKopfzeilen& Kopf)
{
    THttpAntwort a;
    a.Url = Url;
    // From here to the check for http, each refusal returns before anything is sent, with Status
    // still 0 and the reason in Fehler.
    if (FAbbrechen && FAbbrechen->load()) {
        a.Fehler = QStringLiteral("Der Abgleich wurde abgebrochen.");
        return a;
    }
    using namespace std::chrono;
    // Applies to this one request, so each hop of a redirect starts with a fresh limit; only the
    // run's end below holds across hops.
    int fristMs = std::max(1, FZugang.FristMs);
    bool laufFrist = false; // the run's end comes before the request's own
    if (FLaufende) {
        // With 300000 ms for the request and 40 s left in the run, fristMs becomes 40000 and
        // laufFrist is set, so that a timeout is later blamed on the run and not on the server. If
        // nothing is left, the request is not started.
        const auto rest = duration_cast<milliseconds>(*FLaufende - steady_clock::now()).count();
        if (rest <= 0) {
            a.Fehler = LaufZuLang();
            return a;
        }
        if (rest < fristMs) {
            fristMs = static_cast<int>(rest);
            laufFrist = true;
        }
    }
    for (const auto& [name, wert] : Kopf)
        if (!KopfwertSicher(name) || !KopfwertSicher(wert)) {
            // The name may be the part with the control characters, so it is shown
            // percent-encoded.
            a.Fehler = QStringLiteral("Ein Wert für die Kopfzeile „%1“ enthält Steuerzeichen (etwa einen "
                                      "Zeilenumbruch); die Anfrage an „%2“ unterbleibt.")
                           .arg(QString::fromLatin1(name.toPercentEncoding()), HostText(Url));
            return a;
        }
    if (Url.scheme() != QLatin1String("https") && Url.scheme() != QLatin1String("http")) {
        a.Fehler = QStringLiteral("„%1“ ist keine http- oder https-Adresse.").arg(Url.toDisplayString());
        return a;
    }
    if (Url.scheme() == QLatin1String("http") && !LokalerHost(Url) && !FZugang.HttpErlaubt) {
        a.Fehler = QStringLiteral("„%1“ ist unverschlüsselt (http://); für andere Rechner als diesen nur nach "
                                  "ausdrücklicher Bestätigung.")
                       .arg(HostText(Url));
        return a;
    }
    QNetworkRequest req(Url);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Limits the time without any data moving; a server that trickles steadily gets past it and is
    // stopped by frist below.
    req.setTransferTimeout(FZugang.ZeitlimitMs);
    // Qt's own check against a compressed answer that unpacks to far more: beyond our cap, which comes first.
    req.setDecompressedSafetyCheckThreshold(2 * FZugang.MaxAntwort);
    req.setRawHeader("User-Agent", "Kalender");
    // Basic only where nobody reads along: https, or this computer (a server that wants Digest ignores it).
    if (FZugang.SofortAnmelden && EigenerHost(Url) && !FZugang.Benutzer.isEmpty()
        && (Url.scheme() == QLatin1String("https") || LokalerHost(Url)))
        req.setRawHeader("Authorization", "Basic " + (FZugang.Benutzer + u':' + FZugang.Passwort).toUtf8().toBase64());
    // Set last: a header of the same name from the caller replaces one set above.
    for (const auto& [name, wert] : Kopf)
        req.setRawHeader(name, wert);
    // The reply is the context object of the lambdas below. They hold references to locals of this
    // call, so their connections have to end with it, above all the one to FNetz, which outlives
    // the request.
    std::unique_ptr<QNetworkReply> reply(FNetz->sendCustomRequest(req, Methode, Inhalt));
    // The network thread reads no further ahead than this. With a body (PUT, PROPFIND, REPORT) Qt 6.4 starts
    // the request later and loses a limit set before that (an endless answer then filled the memory at
    // network speed): set once more after the start and when the headers are in.
    reply->setReadBufferSize(LesePufferBytes);
    QTimer::singleShot(0, reply.get(), [&reply] { reply->setReadBufferSize(LesePufferBytes); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
        [&reply] { reply->setReadBufferSize(LesePufferBytes); });

    int anmeldungen = 0;
    bool fremdeAnmeldung = false;
    QObject::connect(FNetz.get(), &QNetworkAccessManager::authenticationRequired, reply.get(),
        [&](QNetworkReply* R, QAuthenticator* Auth) {
            // The signal belongs to the shared manager, hence the check for our own reply; it
            // comes first, so that only our own requests are counted. Returning without touching
            // Auth makes Qt give up, and the answer ends as a 401.
            if (R != reply.get() || anmeldungen++ > 0)
                return; // the same credentials twice: the server refused them
            if (!EigenerHost(R->url())) {
                fremdeAnmeldung = true; // a redirect to another host: the password is not its business
                return;
            }
            // Without credentials there is nothing to offer; the 401 goes to the caller.
            if (FZugang.Benutzer.isEmpty() && FZugang.Passwort.isEmpty())
                return;
            Auth->setUser(FZugang.Benutzer);
            Auth->setPassword(FZugang.Passwort);
            FGefragt = true;
        });
    bool zertifikatFremd = false;
    QString zertifikatGrund;
    // Certificate errors are ignored only if the fingerprint stored for the account matches this
    // certificate. Otherwise the handshake fails, and the caller finds the fingerprint in
    // a.Zertifikat.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&](const QList<QSslError>& Fehler) {
        const QByteArray abdruck
            = reply->sslConfiguration().peerCertificate().digest(QCryptographicHash::Sha256).toHex();
        // toHex() writes lower case, so the stored fingerprint is lowered for the comparison.
        if (!FZugang.Fingerabdruck.isEmpty() && abdruck == FZugang.Fingerabdruck.toLower()) {
            reply->ignoreSslErrors(Fehler);
            return;
        }
        zertifikatFremd = true;
        a.Zertifikat = abdruck;
        zertifikatGrund = Fehler.isEmpty() ? QString() : Fehler.first().errorString();
    });
    QEventLoop schleife;
    QObject::connect(reply.get(), &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    bool abgebrochen = false;
    bool zuGross = false;
    bool zuLange = false;
    const auto lesen = [&] {
        // abort() can emit further signals, and lesen runs once more after the loop; neither may
        // fill the body again.
        if (zuGross)
            return;
        // The cap itself still fits: with a limit of 20971520 and 20971000 bytes read, 520 more
        // are taken and 521 end the request. Checked before reading, so that the body never grows
        // past the limit.
        const qint64 frei = FZugang.MaxAntwort - a.Inhalt.size();
        if (reply->bytesAvailable() > frei) {
            zuGross = true;
            a.Inhalt.clear();
            a.Inhalt.squeeze();
            reply->abort();
            return;
        }
        a.Inhalt += reply->readAll();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), lesen);
    QTimer frist;
    frist.setSingleShot(true);
    // Set before abort(), because the reply itself will only report a cancelled operation.
    QObject::connect(&frist, &QTimer::timeout, reply.get(), [&] {
        zuLange = true;
        reply->abort();
    });
    frist.start(fristMs);
    QTimer wache;
    // Another thread sets the flag, but the reply may only be touched in this one; so a timer in
    // the local loop looks at it every 50 ms.
    if (FAbbrechen) {
        QObject::connect(&wache, &QTimer::timeout, reply.get(), [&] {
            if (FAbbrechen->load()) {
                abgebrochen = true;
                reply->abort();
            }
        });
        wache.start(50);
    }
    // If the reply has finished already, its signal is gone, and the loop would wait for a quit
    // that never comes.
    if (!reply->isFinished())
        schleife.exec(QEventLoop::ExcludeUserInputEvents);

    // Fetches what is still in the buffer after the last readyRead; a closed reply is not read.
    if (reply->isOpen())
        lesen();
    // The headers may have brought a 200 before the limit struck; with only part of the body that
    // must not count as success.
    a.Status = zuGross || zuLange ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (a.Status == 0)
        a.Inhalt.clear();
    // Only the account's own host can confirm the login: a redirect target that answers 200 was
    // never given the password.
    if (a.Status >= 200 && a.Status < 400 && EigenerHost(Url) && (FGefragt || FZugang.SofortAnmelden))
        FAnmeldungAngenommen = true;
    a.Etag = reply->rawHeader("ETag");
    a.GeaendertAm = reply->rawHeader("Last-Modified");
    // Sent back in a later request's header (If-Match, If-None-Match, If-Modified-Since): only when safe there.
    if (!KopfwertSicher(a.Etag))
        a.Etag.clear();
    if (!KopfwertSicher(a.GeaendertAm))
        a.GeaendertAm.clear();
    // The status stays 401, but Meldung prefers Fehler, so the user is not told that the password
    // is wrong.
    if (a.Status == 401 && fremdeAnmeldung)
        a.Fehler = QStringLiteral("„%1“ fragt nach dem Passwort, das Konto gehört aber zu „%2“; es wird nur dorthin "
                                  "gesendet. Bitte die Adresse des Servers selbst als Konto angeben.")
                       .arg(HostText(Url), HostText(FZugang.Adresse));
    // A relative Location is completed from the address just asked: "/dav/" on the same host, for
    // instance. Anfrage reads the target from a.Url.
    if (a.Status >= 300 && a.Status < 400 && reply->hasRawHeader("Location"))
        a.Url = Url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    // Our own reasons come before reply->error(), which after an abort() would read as a server
    // that does not answer.
    if (a.Status == 0) {
        const QString host = HostText(Url);
        if (zuGross)
            a.Fehler = QStringLiteral("Die Antwort von „%1“ ist größer als %2; sie wird nicht weiter gelesen.")
                           .arg(host, Groesse(FZugang.MaxAntwort));
        else if (zuLange && laufFrist)
            a.Fehler = LaufZuLang();
        else if (zuLange)
            a.Fehler = QStringLiteral("„%1“ brauchte für die Antwort länger als %2 s; die Anfrage wurde abgebrochen.")
                           .arg(host)
                           .arg((FZugang.FristMs + 999) / 1000);
        else if (abgebrochen)
            a.Fehler = QStringLiteral("Der Abgleich wurde abgebrochen.");
        else {
            a.Fehler = NetzMeldung(reply->error(), host);
            // The certificate is named as the cause only if sslErrors reported one; other
            // handshake failures keep the general text.
            if (reply->error() == QNetworkReply::SslHandshakeFailedError && zertifikatFremd)
                a.Fehler = QStringLiteral("Dem Zertifikat von „%1“ wird nicht vertraut: %2").arg(host, zertifikatGrund);
        }
    } else if (a.Status >= 200 && a.Status < 300
        && (reply->error() != QNetworkReply::NoError
            || (reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                && a.Inhalt.size() < reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()))) {
        // Cut off: Qt does not always report a connection closed before Content-Length was reached.
        const QNetworkReply::NetworkError f = reply->error();
        // With a Content-Length of 5000 and 3200 bytes read, f can still be NoError; the missing
        // bytes alone show that the answer is incomplete.
        if (f == QNetworkReply::NoError || f == QNetworkReply::RemoteHostClosedError)
            a.Fehler = QStringLiteral("Die Antwort von „%1“ brach mittendrin ab.").arg(HostText(Url));
        else if (!reply->rawHeader("Content-Encoding").isEmpty())
            a.Fehler = QStringLiteral("Die gepackte Antwort von „%1“ wird beim Entpacken unverhältnismäßig groß oder ist "
                                      "beschädigt; sie wird nicht gelesen.")
                           .arg(HostText(Url));
        else
            a.Fehler = NetzMeldung(f, HostText(Url));
        a.Inhalt.clear();
        // Status 0 makes this a failure for callers that look only at the status; a shortened list
        // could otherwise pass for the full one.
        a.Status = 0;
    }
    return a;
}

QString TDavKlient::LaufZuLang() const
{
    // Rounded up, in seconds below two minutes: 90500 gives "91 s", 120000 gives "2 Minuten",
    // 150000 gives "3 Minuten".
    const QString dauer = FLaufMs < 120'000 ? QStringLiteral("%1 s").arg((FLaufMs + 999) / 1000)
                                            : QStringLiteral("%1 Minuten").arg((FLaufMs + 59'999) / 60'000);
    return QStringLiteral("Der Abgleich dauerte länger als %1 und hält an; der nächste setzt dort fort.").arg(dauer);
}

// Decides where the password may go: scheme, host and port must all match the account's address. A
// port left out counts as the scheme's default, so https with and without ":443" is the same host,
// while ":8443" is another.
bool TDavKlient::EigenerHost(const QUrl& Url) const
{
    const QUrl& a = FZugang.Adresse;
    const auto standard = [](const QUrl& U) { return U.port(U.scheme() == QLatin1String("https") ? 443 : 80); };
    return Url.scheme() == a.scheme() && Url.host().compare(a.host(), Qt::CaseInsensitive) == 0
        && standard(Url) == standard(a);
}

QString TDavKlient::Meldung(const THttpAntwort& A, const QUrl& Url)
{
    // Fehler knows more than the status, for instance why a 401 came from another host, so it
    // takes precedence.
    if (!A.Fehler.isEmpty())
        return A.Fehler;
    if (A.Status == 401)
        return QStringLiteral("Anmeldung bei „%1“ fehlgeschlagen: Benutzername oder Passwort ist falsch.")
            .arg(HostText(Url));
    if (A.Status == 403)
        return QStringLiteral("„%1“ verweigert den Zugriff (HTTP 403).").arg(Url.toDisplayString());
    if (A.Status == 404)
        return QStringLiteral("„%1“ gibt es auf dem Server nicht (HTTP 404).").arg(Url.toDisplayString());
    if (A.Status == 507)
        return QStringLiteral("Auf „%1“ ist kein Platz mehr (HTTP 507).").arg(HostText(Url));
    // Also reached by a 2xx that the caller did not expect, such as a plain 200 where Fragen needs
    // a 207.
    return QStringLiteral("„%1“ antwortete mit HTTP %2.").arg(Url.toDisplayString()).arg(A.Status);
}
