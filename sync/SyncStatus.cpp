/*
 * Remembers between runs what a collection looked like at its last sync: a JSON file with one
 * entry per item, and beside it a ".basis" folder with item texts. Reading takes over the whole
 * file or nothing; a damaged one is put aside and leaves an empty status. The two stores are
 * written separately, so a base text is handed out only when its content key matches the one the
 * caller passes from the status. File names are checked before they become part of a path.
 */
#include "SyncStatus.h"

#include "FileErrors.h"
#include "KalenderDatei.h"
#include "UserFolders.h"
#include "Zusammenfuehren.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Format = 1; // "format" of the file; another value is treated as damaged
constexpr qint64 MaxStatusBytes = 256LL * 1024 * 1024; // far above 100,000 items

QString Q(const std::string& T)
{
    return QString::fromStdString(T);
}
// A missing field or one of another type becomes an empty string; StatusLesen relies on this to
// refuse an entry without "datei" or "href" while accepting one without "etag" or "inhalt".
std::string S(const QJsonValue& V)
{
    return V.toString().toStdString();
}

// A name the store could hold: "*.ics", no folder part, not hidden.
bool SichererName(const std::string& Datei)
{
    // More than four characters, because ".ics" alone has no name before the ending. The slash
    // test stops "../x.ics" from leading out of the base folder.
    return Datei.size() > 4 && Datei.ends_with(".ics") && Datei.find('/') == std::string::npos && Datei[0] != '.';
}

// Numbers are kept as decimal strings, since a JSON double is exact only up to 2^53 (about 9.0e15)
// and a time in nanoseconds such as 1700000000000000000 would be rounded. A plain JSON number is
// refused.
bool Zahl(const QJsonValue& V, long long& Wert)
{
    if (!V.isString())
        return false;
    bool ok = false;
    Wert = V.toString().toLongLong(&ok);
    return ok;
}

bool VersionLesen(const QJsonObject& O, TVersion& Version)
{
    long long groesse = 0, mtime = 0, inode = 0;
    if (!Zahl(O.value("groesse"), groesse) || !Zahl(O.value("mtime_ns"), mtime) || !Zahl(O.value("inode"), inode)
        || groesse < 0)
        return false;
    Version = { static_cast<std::uint64_t>(groesse), mtime, static_cast<std::uint64_t>(inode) };
    return true;
}

// The counterpart of VersionLesen, for entries and refused items alike; the key names must stay
// the same in both.
QJsonObject VersionObjekt(const std::string& Datei, const TVersion& V)
{
    return { { "datei", Q(Datei) }, { "groesse", QString::number(V.Groesse) },
        { "mtime_ns", QString::number(V.MtimeNs) }, { "inode", QString::number(V.Inode) } };
}

// Always false, so that StatusLesen can return the call directly. The emptied status has neither
// token nor entries, which makes every item unknown to the next decision.
bool Beschaedigt(const fs::path& Pfad, TSyncStatus& Status, std::string& Meldung, const std::string& Grund)
{
    Status = {};
    int fehler = 0;
    KeepDamagedAside(Pfad, {}, fehler); // the next write does not hide it
    Meldung = "Der Sync-Stand „" + Pfad.string() + "“ ist beschädigt (" + Grund
        + "); beim nächsten Abgleich werden beide Seiten vollständig verglichen.";
    return false;
}

} // namespace

// Texts with the same normal form get the same key, even if their bytes differ. A text without a
// normal form gets an empty key, which StatusSchreiben leaves out and BasisLesen never accepts.
std::string InhaltsSchluessel(std::string_view Text)
{
    const std::optional<std::string> normal = NormalerInhalt(Text);
    if (!normal)
        return {};
    return QCryptographicHash::hash(QByteArray::fromStdString(*normal), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

namespace {

// "sync/Arbeit.json" and "a.ics" give "sync/Arbeit.basis/a.ics". StatusEntfernen builds the folder
// the same way, so a change here has to be made there too.
fs::path BasisPfad(const fs::path& StatusDatei, const std::string& Datei)
{
    return fs::path(StatusDatei).replace_extension(".basis") / Datei;
}

} // namespace

bool BasisSchreiben(const fs::path& StatusDatei, const std::string& Datei, std::string_view Text)
{
    if (!SichererName(Datei))
        return false;
    const fs::path ziel = BasisPfad(StatusDatei, Datei);
    std::error_code ec;
    PrivaterOrdner(ziel.parent_path(), ec);
    TVorbereitet datei;
    TVersion neu;
    std::string meldung;
    // The version handed to Einsetzen is the one the target has at this moment, not one from the
    // status. The message is dropped; the caller learns only whether it worked.
    return !ec && Vorbereiten(ziel, Text, false, datei, meldung) && Einsetzen(datei, VersionVon(ziel), neu, meldung, false);
}

// A run that ended between writing a base and writing the status leaves a text that does not
// belong to the entry. Comparing the keys turns that case, like a missing or unreadable base, into
// nullopt.
std::optional<std::string> BasisLesen(const fs::path& StatusDatei, const std::string& Datei, const std::string& Inhalt)
{
    std::string text, meldung;
    TVersion version;
    if (Inhalt.empty() || !SichererName(Datei) || !DateiLesen(BasisPfad(StatusDatei, Datei), MaxDateiBytes, text, version, meldung)
        || InhaltsSchluessel(text) != Inhalt)
        return std::nullopt;
    return text;
}

void BasisEntfernen(const fs::path& StatusDatei, const std::string& Datei)
{
    std::error_code ec;
    if (SichererName(Datei))
        fs::remove(BasisPfad(StatusDatei, Datei), ec);
}

void StatusEntfernen(const fs::path& StatusDatei)
{
    std::error_code ec;
    fs::remove(StatusDatei, ec);
    fs::remove_all(fs::path(StatusDatei).replace_extension(".basis"), ec);
}

// Lengths count bytes. A name of 128 stays as it is; one of 200 becomes its first 64, a dash and
// 16 hex digits, 81 in all, where the hash tells apart long names with the same beginning.
std::string StatusName(std::string_view Sammlung)
{
    constexpr std::size_t Hoechstens = 128; // with ".json" and a temporary ending far below NAME_MAX (255)
    if (Sammlung.size() <= Hoechstens)
        return std::string(Sammlung);
    std::uint64_t h = 14695981039346656037ULL; // FNV-1a, 64 bit: the same name on every run and build
    for (const char c : Sammlung)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
    return std::string(Sammlung.substr(0, 64)) + "-" + hash;
}

fs::path StatusPfad(std::string_view Sammlung)
{
    return ProgramFolder(TXdgBase::State) / "sync" / (StatusName(Sammlung) + ".json");
}

// A missing file is the normal first run: true, with an empty status. Every other failure goes
// through Beschaedigt and returns false.
bool StatusLesen(const fs::path& Pfad, TSyncStatus& Status, std::string& Meldung)
{
    Status = {};
    QFile f(QString::fromStdString(Pfad.string()));
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return Beschaedigt(Pfad, Status, Meldung, "nicht lesbar");
    // Checked before readAll, so that an oversized file is never loaded into memory.
    if (f.size() > MaxStatusBytes)
        return Beschaedigt(Pfad, Status, Meldung, "zu groß");
    QJsonParseError fehler {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &fehler);
    f.close();
    if (fehler.error != QJsonParseError::NoError || !doc.isObject())
        return Beschaedigt(Pfad, Status, Meldung, "kein JSON");
    const QJsonObject o = doc.object();
    // A missing "format" reads as 0 and is refused like a foreign one.
    if (o.value("format").toInt() != Format || !o.value("url").isString() || !o.value("token").isString()
        || !o.value("eintraege").isArray())
        return Beschaedigt(Pfad, Status, Meldung, "unbekanntes Format");
    TSyncStatus s;
    s.Url = S(o.value("url"));
    s.Token = S(o.value("token"));
    for (const QJsonValue& v : o.value("eintraege").toArray()) {
        const QJsonObject e = v.toObject();
        TStatusEintrag t;
        t.Datei = S(e.value("datei"));
        t.Href = S(e.value("href"));
        t.Etag = S(e.value("etag"));
        t.Inhalt = S(e.value("inhalt"));
        // One bad entry, or a second one for the same file name, rejects the whole status; token
        // and entries go together, so no token outlives the entries it was stored with.
        if (!SichererName(t.Datei) || t.Href.empty() || !VersionLesen(e, t.Version) || s.Eintraege.count(t.Datei))
            return Beschaedigt(Pfad, Status, Meldung, "ungültiger Eintrag");
        s.Eintraege.emplace(t.Datei, std::move(t));
    }
    // Optional: a status without this list is valid. Here a repeated name is no error, the last
    // version counts.
    if (o.contains("abgelehnt")) {
        if (!o.value("abgelehnt").isArray())
            return Beschaedigt(Pfad, Status, Meldung, "unbekanntes Format");
        for (const QJsonValue& v : o.value("abgelehnt").toArray()) {
            const std::string datei = S(v.toObject().value("datei"));
            TVersion version;
            if (!SichererName(datei) || !VersionLesen(v.toObject(), version))
                return Beschaedigt(Pfad, Status, Meldung, "ungültiger Eintrag");
            s.Abgelehnt[datei] = version;
        }
    }
    if (o.contains("ohne_sync_collection_bis")) {
        long long bis = 0;
        if (!Zahl(o.value("ohne_sync_collection_bis"), bis))
            return Beschaedigt(Pfad, Status, Meldung, "ungültiger Eintrag");
        s.OhneSyncCollectionBis = bis;
    }
    // Filled in only after the last check, so the caller never sees a half-read status.
    Status = std::move(s);
    return true;
}

// Tries both things a later write depends on, creating a file beside the status and opening the
// status under its own name, without changing its content.
bool StatusSchreibbar(const fs::path& Pfad, std::string& Meldung)
{
    std::error_code ec;
    PrivaterOrdner(Pfad.parent_path(), ec);
    QSaveFile f(QString::fromStdString(Pfad.string()));
    if (ec || !f.open(QIODevice::WriteOnly)) {
        // A folder error comes first: when ec is set the open was not tried, and errno would tell
        // of something else.
        Meldung = "Der Sync-Stand „" + Pfad.string() + "“ kann nicht geschrieben werden ("
            + WriteErrorReason(ec ? ec.value() : errno) + "); der Abgleich unterbleibt.";
        return false;
    }
    f.cancelWriting(); // the file beside goes again, the status stays as it was
    // The name itself (Qt shortens the name of the file beside where it is too long).
    const int fd = ::open(Pfad.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Meldung = "Der Sync-Stand „" + Pfad.string() + "“ kann nicht geschrieben werden (" + WriteErrorReason(errno)
            + "); der Abgleich unterbleibt.";
        return false;
    }
    struct stat st {};
    // Without O_TRUNC an existing status keeps its size, so zero bytes means there was no content
    // to lose. Left behind, the empty file would count as damaged in StatusLesen, being no JSON.
    const bool leer = ::fstat(fd, &st) == 0 && st.st_size == 0;
    ::close(fd);
    if (leer)
        fs::remove(Pfad, ec); // made just now: a missing status stays missing
    return true;
}

// QSaveFile writes to a file beside and renames it on commit, so a failure at any step leaves the
// previous status in place.
bool StatusSchreiben(const fs::path& Pfad, const TSyncStatus& Status, std::string& Meldung)
{
    std::error_code ec;
    PrivaterOrdner(Pfad.parent_path(), ec);
    if (ec) {
        Meldung = "Der Ordner „" + Pfad.parent_path().string() + "“ kann nicht angelegt werden: " + WriteErrorReason(ec.value()) + ".";
        return false;
    }
    QJsonArray eintraege;
    for (const auto& [datei, e] : Status.Eintraege) {
        QJsonObject o = VersionObjekt(e.Datei, e.Version);
        o.insert("href", Q(e.Href));
        o.insert("etag", Q(e.Etag));
        // Left out when empty; StatusLesen reads the missing key back as an empty string.
        if (!e.Inhalt.empty())
            o.insert("inhalt", Q(e.Inhalt));
        eintraege.append(o);
    }
    QJsonArray abgelehnt;
    for (const auto& [datei, v] : Status.Abgelehnt)
        abgelehnt.append(VersionObjekt(datei, v));
    QJsonObject o { { "format", Format }, { "url", Q(Status.Url) }, { "token", Q(Status.Token) },
        { "eintraege", eintraege }, { "abgelehnt", abgelehnt } };
    if (Status.OhneSyncCollectionBis != 0)
        o.insert("ohne_sync_collection_bis", QString::number(Status.OhneSyncCollectionBis));
    QSaveFile f(QString::fromStdString(Pfad.string()));
    // Not every failure in Qt comes from a system call; without the reset an old errno would be
    // reported as the reason.
    errno = 0;
    // The permissions are narrowed before anything is written, so the content never lies on disk
    // with wider ones. The chain stops at the first failing step, which keeps errno close to its
    // cause.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(QJsonDocument(o).toJson(QJsonDocument::Indented)) < 0 || !f.commit()) {
        const int fehler = errno; // Qt's own text is English ("Unknown error")
        Meldung = "Der Sync-Stand „" + Pfad.string() + "“ kann nicht geschrieben werden: "
            + (fehler != 0 ? WriteErrorReason(fehler) : std::string("Grund unbekannt")) + ".";
        return false;
    }
    return true;
}
