// The reader of multistatus answers: what the servers in use write (the
// bodies below are shaped after Radicale's and Xandikos' answers, with the
// namespace prefixes each uses), and answers that are no multistatus.
#include "DavAntwort.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// StatusZahl gives the number after the protocol version, or 0 when the line does not have that
// form. Spaces around the line do not matter (the second case still gives 404), but "200 OK"
// without a protocol gives 0.
TEST(DavAntwort, StatusZeilen)
{
    struct TFall {
        const char* Zeile;
        int Soll;
    };
    // RFC 4918 §14.28: a status line as in HTTP/1.1.
    constexpr std::array<TFall, 6> Faelle { { { "HTTP/1.1 200 OK", 200 }, { " HTTP/1.1 404 Not Found ", 404 },
        { "HTTP/1.0 507 Insufficient Storage", 507 }, { "200 OK", 0 }, { "HTTP/1.1 abc", 0 }, { "", 0 } } };
    for (const TFall& f : Faelle)
        EXPECT_EQ(StatusZahl(QString::fromUtf8(f.Zeile)), f.Soll) << f.Zeile;
}

// One response with two propstats: what stands under the 200 is kept in Gefunden, what stands
// under the 404 is not. Keys are made of namespace and local name, so the prefixes a server picks
// play no part.
TEST(DavAntwort, KalenderListeMitFarbeRechtenUndKomponenten)
{
    const QByteArray xml = R"(<?xml version='1.0' encoding='utf-8'?>
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav" xmlns:ICAL="http://apple.com/ns/ical/">
 <response><href>/anna/termine/</href>
  <propstat><prop>
   <resourcetype><C:calendar/><collection/></resourcetype>
   <displayname>Termine</displayname>
   <ICAL:calendar-color>#FF0000FF</ICAL:calendar-color>
   <C:supported-calendar-component-set><C:comp name="VEVENT"/><C:comp name="VTODO"/></C:supported-calendar-component-set>
   <current-user-privilege-set><privilege><read/></privilege><privilege><write/></privilege></current-user-privilege-set>
  </prop><status>HTTP/1.1 200 OK</status></propstat>
  <propstat><prop><getetag/></prop><status>HTTP/1.1 404 Not Found</status></propstat>
 </response>
</multistatus>)";
    TMultistatus ms;
    QString m;
    ASSERT_TRUE(MultistatusLesen(xml, ms, m)) << m.toStdString();
    // One response element makes one answer, however many propstats it contains.
    ASSERT_EQ(ms.Antworten.size(), 1);
    const TDavAntwort& a = ms.Antworten.first();
    EXPECT_EQ(a.Href, "/anna/termine/");
    EXPECT_TRUE(
        a.Gefunden.value(DavSchluessel(DavNs, "resourcetype")).Elemente.contains(DavSchluessel(CalDavNs, "calendar")));
    EXPECT_EQ(a.Gefunden.value(DavSchluessel(DavNs, "displayname")).Text, "Termine");
    EXPECT_EQ(a.Gefunden.value(DavSchluessel(AppleNs, "calendar-color")).Text, "#FF0000FF");
    // The components are empty elements, so their name attributes are what counts; Namen keeps
    // them in document order.
    EXPECT_EQ(a.Gefunden.value(DavSchluessel(CalDavNs, "supported-calendar-component-set")).Namen,
        QStringList({ "VEVENT", "VTODO" }));
    // The write element sits inside a privilege element, so Elemente has to hold nested elements
    // too, not just the direct children of the property.
    EXPECT_TRUE(a.Gefunden.value(DavSchluessel(DavNs, "current-user-privilege-set"))
                    .Elemente.contains(DavSchluessel(DavNs, "write")));
    EXPECT_FALSE(a.Gefunden.contains(DavSchluessel(DavNs, "getetag"))) << "a property in a 404 propstat is not found";
}

// A changed item and a deleted one. The deleted one has no propstat, its status stands directly in
// the response.
TEST(DavAntwort, SyncCollectionMitGeloeschtemUndToken)
{
    // Here the status comes before the prop, in the test above after it: whether a property counts
    // as found must not depend on that order.
    const QByteArray xml = R"(<?xml version="1.0"?>
<ns0:multistatus xmlns:ns0="DAV:" xmlns:ns1="urn:ietf:params:xml:ns:caldav">
 <ns0:response><ns0:href>/user/calendars/calendar/a%20b.ics</ns0:href>
  <ns0:propstat><ns0:status>HTTP/1.1 200 OK</ns0:status><ns0:prop><ns0:getetag>"e1"</ns0:getetag>
   <ns1:calendar-data>BEGIN:VCALENDAR&#13;
END:VCALENDAR&#13;
</ns1:calendar-data></ns0:prop></ns0:propstat></ns0:response>
 <ns0:response><ns0:href>/user/calendars/calendar/weg.ics</ns0:href><ns0:status>HTTP/1.1 404 Not Found</ns0:status></ns0:response>
 <ns0:sync-token>http://example.org/sync/7</ns0:sync-token>
</ns0:multistatus>)";
    TMultistatus ms;
    QString m;
    ASSERT_TRUE(MultistatusLesen(xml, ms, m)) << m.toStdString();
    ASSERT_EQ(ms.Antworten.size(), 2);
    // The quotes belong to the ETag and must be kept.
    EXPECT_EQ(ms.Antworten[0].Gefunden.value(DavSchluessel(DavNs, "getetag")).Text, "\"e1\"");
    // An XML parser turns a raw CRLF into LF; only the character reference &#13; brings the CR
    // through. The text must therefore arrive with the CRLF that iCalendar lines end in.
    EXPECT_EQ(ms.Antworten[0].Gefunden.value(DavSchluessel(CalDavNs, "calendar-data")).Text,
        "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // Taken from the response's own status element; this 404 is how a deletion is told.
    EXPECT_EQ(ms.Antworten[1].Status, 404);
    EXPECT_EQ(ms.SyncToken, "http://example.org/sync/7");
}

// An href inside a property goes to that property's Hrefs and must not replace the Href of the
// response, which is "/" here.
TEST(DavAntwort, PrinzipalUndHeim)
{
    // The second inner href has spaces around it, which are expected to be trimmed: " /anna/ "
    // becomes "/anna/".
    const QByteArray xml = R"(<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:response>
<D:href>/</D:href><D:propstat><D:prop><D:current-user-principal><D:href>/anna/</D:href></D:current-user-principal>
<C:calendar-home-set><D:href> /anna/ </D:href></C:calendar-home-set></D:prop><D:status>HTTP/1.1 200 OK</D:status>
</D:propstat></D:response></D:multistatus>)";
    TMultistatus ms;
    QString m;
    ASSERT_TRUE(MultistatusLesen(xml, ms, m));
    EXPECT_EQ(
        ms.Antworten[0].Gefunden.value(DavSchluessel(DavNs, "current-user-principal")).Hrefs, QStringList { "/anna/" });
    EXPECT_EQ(
        ms.Antworten[0].Gefunden.value(DavSchluessel(CalDavNs, "calendar-home-set")).Hrefs, QStringList { "/anna/" });
}

// Answers a broken proxy, a cut connection or an attacker could send.
TEST(DavAntwort, KeineMultistatusAntwort)
{
    // Fall only names the case in a failure's output; Meldung is a part of the message, not the
    // whole.
    struct TFall {
        const char* Fall;
        QByteArray Xml;
        const char* Meldung;
    };
    // Bare whitespace counts as empty, a cut-off body has a message of its own, and the right
    // element name in another namespace is not enough. In "Müll danach" the root is already
    // complete when the error comes. In the last case each entity is ten times the one before: a
    // has 10 characters, e has 100,000, and the href would grow to 500,000.
    const std::array<TFall, 7> faelle { {
        { "leer", " \r\n", "ist leer" },
        { "HTML-Fehlerseite", "<html><body>502 Bad Gateway</body></html>", "keine WebDAV" },
        { "abgeschnitten", "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a", "bricht" },
        { "nicht wohlgeformt", "<D:multistatus xmlns:D=\"DAV:\"></D:response></D:multistatus>", "kein gültiges XML" },
        { "Müll danach", "<D:multistatus xmlns:D=\"DAV:\"/><x>", "kein gültiges XML" },
        { "falscher Namensraum", "<multistatus xmlns=\"urn:x\"/>", "keine WebDAV" },
        { "Entitäten-Bombe",
            "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
            "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
            "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>&e;&e;&e;&e;&e;</D:href></D:response></D:multistatus>",
            "kein gültiges XML" },
    } };
    for (const TFall& f : faelle) {
        TMultistatus ms;
        // Filled beforehand so that the check below shows that a failed read clears the result,
        // instead of leaving an old sync token that a caller could store.
        ms.SyncToken = "vorher";
        QString m;
        EXPECT_FALSE(MultistatusLesen(f.Xml, ms, m)) << f.Fall;
        EXPECT_TRUE(ms.Antworten.isEmpty() && ms.SyncToken.isEmpty()) << f.Fall;
        EXPECT_TRUE(m.contains(QString::fromUtf8(f.Meldung))) << f.Fall << ": " << m.toStdString();
    }
}

} // namespace
