// Fuzz target of the reader of WebDAV multistatus answers (sync/DavAntwort.h),
// which reads what a CalDAV server, or anything posing as one, sends.
// Checks:
// - it never crashes, hangs or reads out of bounds, whatever the bytes;
// - a refused answer leaves nothing behind and says why; an accepted one has
//   only status numbers that are none (0) or three digits;
// - reading the same bytes again gives the same answer;
// - StatusZahl of the bytes as a line is 0 or three digits.
#include "DavAntwort.h"
#include "FuzzInput.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QByteArray xml(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    TMultistatus ms;
    QString meldung;
    const bool ok = MultistatusLesen(xml, ms, meldung);
    if (!ok) {
        FuzzRequire(ms.Antworten.isEmpty() && ms.SyncToken.isEmpty(), "a refused answer left responses behind");
        FuzzRequire(!meldung.isEmpty(), "a refused answer without a message");
    } else {
        for (const TDavAntwort& a : ms.Antworten)
            FuzzRequire(a.Status == 0 || (a.Status >= 100 && a.Status <= 999), "a status that is no status");
        TMultistatus nochmal;
        QString m2;
        FuzzRequire(MultistatusLesen(xml, nochmal, m2), "the same bytes refused the second time");
        FuzzRequire(nochmal.Antworten.size() == ms.Antworten.size() && nochmal.SyncToken == ms.SyncToken,
            "the same bytes read differently");
    }
    const int z = StatusZahl(QString::fromUtf8(xml.left(200)));
    FuzzRequire(z == 0 || (z >= 100 && z <= 999), "StatusZahl gave no status");
    return 0;
}
