// The bodies of the WebDAV requests the sync sends, written with
// QXmlStreamWriter (namespaces declared once, text escaped by it).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

using TXmlName = std::pair<const char*, const char*>; // namespace, local name

// <D:propfind><D:prop><each/></D:prop></D:propfind>
[[nodiscard]] QByteArray PropfindXml(const QList<TXmlName>& Eigenschaften);
// <C:calendar-multiget> asking getetag and calendar-data of the hrefs.
[[nodiscard]] QByteArray MultigetXml(const QList<QString>& Hrefs);
// <D:sync-collection> with the token (empty: the first sync), sync-level 1, getetag.
[[nodiscard]] QByteArray SyncCollectionXml(const QString& Token);
