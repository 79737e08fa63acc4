/*
 * Builds the XML bodies of three WebDAV requests as byte arrays. Each function lets Anfangen write
 * the document start and the namespaces, then adds its own root element and content. The writers
 * work straight into the returned array and share no state.
 */
#include "DavXml.h"

#include "DavAntwort.h"

#include <QXmlStreamWriter>

namespace {

// Has to run before the root element is written: namespaces declared here land on the next start
// element, so the later calls that pass only a namespace get the prefixes D, C and A.
void Anfangen(QXmlStreamWriter& W)
{
    W.writeStartDocument();
    W.writeNamespace(QLatin1String(DavNs), QStringLiteral("D"));
    W.writeNamespace(QLatin1String(CalDavNs), QStringLiteral("C"));
    W.writeNamespace(QLatin1String(AppleNs), QStringLiteral("A"));
}

} // namespace

QByteArray PropfindXml(const QList<TXmlName>& Eigenschaften)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    Anfangen(w);
    w.writeStartElement(QLatin1String(DavNs), QStringLiteral("propfind"));
    w.writeStartElement(QLatin1String(DavNs), QStringLiteral("prop"));
    for (const auto& [ns, name] : Eigenschaften)
        w.writeEmptyElement(QLatin1String(ns), QLatin1String(name));
    // Closes prop and propfind too, as they are still open.
    w.writeEndDocument();
    return out;
}

QByteArray MultigetXml(const QList<QString>& Hrefs)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    Anfangen(w);
    w.writeStartElement(QLatin1String(CalDavNs), QStringLiteral("calendar-multiget"));
    w.writeStartElement(QLatin1String(DavNs), QStringLiteral("prop"));
    w.writeEmptyElement(QLatin1String(DavNs), QStringLiteral("getetag"));
    w.writeEmptyElement(QLatin1String(CalDavNs), QStringLiteral("calendar-data"));
    // Ends prop here, so that the hrefs follow as its siblings under calendar-multiget.
    w.writeEndElement();
    for (const QString& h : Hrefs)
        w.writeTextElement(QLatin1String(DavNs), QStringLiteral("href"), h);
    w.writeEndDocument();
    return out;
}

QByteArray SyncCollectionXml(const QString& Token)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    Anfangen(w);
    w.writeStartElement(QLatin1String(DavNs), QStringLiteral("sync-collection"));
    // An empty token still writes the element, which is how a first sync asks for everything.
    w.writeTextElement(QLatin1String(DavNs), QStringLiteral("sync-token"), Token);
    w.writeTextElement(QLatin1String(DavNs), QStringLiteral("sync-level"), QStringLiteral("1"));
    w.writeStartElement(QLatin1String(DavNs), QStringLiteral("prop"));
    w.writeEmptyElement(QLatin1String(DavNs), QStringLiteral("getetag"));
    w.writeEndDocument();
    return out;
}
