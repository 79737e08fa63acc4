/*
 * Turns the XML of a multistatus into plain structs in one forward pass. MultistatusLesen hands
 * each response to AntwortLesen, which hands each propstat to PropstatLesen, which hands each
 * property to EigenschaftLesen. They share one reader, and each must leave it on the end tag of
 * the element it was given, or its caller's loop loses its place. Errors stay on the reader as
 * well: the loops then stop, and MultistatusLesen checks for them once at the end.
 */
#include "DavAntwort.h"

#include <QXmlStreamReader>

namespace {

constexpr int MaxTiefe = 64; // deeper nesting inside a property is no answer of a calendar server
constexpr qsizetype MaxAntworten = 1'000'000; // responses of one multistatus

QString Schluessel(const QXmlStreamReader& R)
{
    return R.namespaceUri().toString() + u'|' + R.name().toString();
}

bool Ist(const QXmlStreamReader& R, const char* Name)
{
    return R.namespaceUri() == QLatin1String(DavNs) && R.name() == QLatin1String(Name);
}

// Reads one property element (the reader stands on its start) up to its end.
TDavEigenschaft EigenschaftLesen(QXmlStreamReader& R)
{
    TDavEigenschaft e;
    // Counts the open elements including the property itself, so 0 means that its own end tag has
    // been read.
    int tiefe = 1;
    while (tiefe > 0 && !R.atEnd()) {
        switch (R.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++tiefe > MaxTiefe) {
                // The raised error makes atEnd() true, which ends the callers' loops too, and
                // MultistatusLesen then rejects the whole answer.
                R.raiseError(QStringLiteral("zu tief verschachtelt"));
                return e;
            }
            e.Elemente << Schluessel(R);
            if (const auto n = R.attributes().value(QLatin1String("name")); !n.isNull())
                e.Namen << n.toString();
            if (Ist(R, "href")) {
                e.Hrefs << R.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                // readElementText has consumed the href's end tag, so no EndElement will come to
                // undo the ++tiefe.
                --tiefe;
            }
            break;
        case QXmlStreamReader::EndElement:
            --tiefe;
            break;
        case QXmlStreamReader::Characters:
            // Text of nested elements is left out; += because the reader may deliver one text in
            // several pieces.
            if (tiefe == 1)
                e.Text += R.text();
            break;
        default:
            break;
        }
    }
    return e;
}

void PropstatLesen(QXmlStreamReader& R, TDavAntwort& A)
{
    // Held back until the whole propstat is read, because the status may follow the prop it
    // applies to.
    QHash<QString, TDavEigenschaft> props;
    int status = 0;
    while (R.readNextStartElement()) {
        if (Ist(R, "prop")) {
            while (R.readNextStartElement()) {
                // Taken before EigenschaftLesen moves the reader on, away from the start tag.
                const QString k = Schluessel(R);
                props.insert(k, EigenschaftLesen(R));
            }
        } else if (Ist(R, "status"))
            status = StatusZahl(R.readElementText(QXmlStreamReader::IncludeChildElements));
        else
            R.skipCurrentElement();
    }
    // A propstat without a readable status leaves 0 here and is dropped just like a 404.
    if (status >= 200 && status < 300)
        A.Gefunden.insert(props);
}

TDavAntwort AntwortLesen(QXmlStreamReader& R)
{
    TDavAntwort a;
    while (R.readNextStartElement()) {
        if (Ist(R, "href") && a.Href.isEmpty())
            a.Href = R.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (Ist(R, "status"))
            a.Status = StatusZahl(R.readElementText(QXmlStreamReader::IncludeChildElements));
        else if (Ist(R, "propstat"))
            PropstatLesen(R, a);
        else
            R.skipCurrentElement();
    }
    return a;
}

} // namespace

QString DavSchluessel(const char* Ns, const char* Name)
{
    return QLatin1String(Ns) + u'|' + QLatin1String(Name);
}

int StatusZahl(QStringView Zeile)
{
    const auto teile = Zeile.trimmed().split(u' ', Qt::SkipEmptyParts);
    // "HTTP/1.1 404 Not Found" passes with 404 as its second part; a bare "404" or "HTTP/1.1 99"
    // gives 0.
    if (teile.size() < 2 || !teile[0].startsWith(u"HTTP/"))
        return 0;
    bool ok = false;
    const int z = teile[1].toInt(&ok);
    return ok && z >= 100 && z <= 999 ? z : 0;
}

bool MultistatusLesen(const QByteArray& Xml, TMultistatus& Ergebnis, QString& Meldung)
{
    Ergebnis = {};
    if (Xml.trimmed().isEmpty()) {
        Meldung = QStringLiteral("Die Antwort des Servers ist leer.");
        return false;
    }
    QXmlStreamReader r(Xml);
    bool wurzel = false;
    if (r.readNextStartElement()) {
        if (Ist(r, "multistatus")) {
            wurzel = true;
            while (r.readNextStartElement()) {
                if (Ist(r, "response")) {
                    if (Ergebnis.Antworten.size() >= MaxAntworten) {
                        r.raiseError(QStringLiteral("zu viele Antworten"));
                        break;
                    }
                    Ergebnis.Antworten << AntwortLesen(r);
                } else if (Ist(r, "sync-token"))
                    Ergebnis.SyncToken = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                else
                    r.skipCurrentElement();
            }
        }
    }
    if (!r.hasError()) // the rest of the document must be well-formed as well
        while (!r.atEnd())
            r.readNext();
    // An answer cut short gets its own message further down, as its XML is incomplete rather than
    // wrong.
    if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        Meldung = QStringLiteral("Die Antwort des Servers ist kein gültiges XML (Zeile %1: %2).")
                      .arg(r.lineNumber())
                      .arg(r.errorString());
        // What was read before the error is thrown away, so that a caller cannot mistake a partial
        // list for the whole one.
        Ergebnis = {};
        return false;
    }
    if (r.hasError() || !wurzel) {
        Meldung = r.hasError() ? QStringLiteral("Die Antwort des Servers bricht mitten im XML ab.")
                               : QStringLiteral("Die Antwort des Servers ist keine WebDAV-Multistatus-Antwort.");
        Ergebnis = {};
        return false;
    }
    return true;
}
