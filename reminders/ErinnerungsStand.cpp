/*
 * Converts the reminder state to JSON and back and keeps it in one file. Each part has a pair of
 * helpers, one writing and one reading, which must agree on names, order and types. Reading is
 * strict: one malformed entry rejects the whole file, which is then set aside while the caller
 * goes on with an empty state. Writing replaces the file in one step, so a failed write leaves the
 * former one in place.
 */
#include "ErinnerungsStand.h"

#include "FileErrors.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace std::chrono;

namespace {

// Lesen rejects a file with another number, so raising it makes existing files count as
// unreadable.
constexpr int Format = 1; // "format" of the file

QString Q(const std::string& S) { return QString::fromStdString(S); }
std::string S(const QJsonValue& V) { return V.toString().toStdString(); }
qint64 Sekunden(TInstant T) { return static_cast<qint64>(T.time_since_epoch().count()); }
// JSON numbers are read as double, which holds whole seconds exactly up to 2^53, far beyond
// calendar dates.
TInstant Instant(const QJsonValue& V) { return TInstant { seconds { static_cast<std::int64_t>(V.toDouble()) } }; }

QJsonArray SchluesselJson(const TErinnerungsSchluessel& K)
{
    // A key is an array of three: uid, recurrence id, seconds since 1970. SchluesselAus reads by
    // position, so the order must stay.
    return { Q(K.Uid), Q(K.RecurrenceId), Sekunden(K.Zeitpunkt) };
}

bool SchluesselAus(const QJsonValue& V, TErinnerungsSchluessel& K)
{
    const QJsonArray a = V.toArray();
    if (a.size() != 3 || !a[0].isString() || !a[1].isString() || !a[2].isDouble())
        return false;
    K = { S(a[0]), S(a[1]), Instant(a[2]) };
    return true;
}

QJsonObject MeldungJson(const TErinnerungsMeldung& M)
{
    QJsonArray schluessel;
    for (const TErinnerungsSchluessel& k : M.Schluessel)
        schluessel.append(SchluesselJson(k));
    // "tag" counts days since 1970-01-01, so 1 is 1970-01-02, whereas the instants in the keys
    // count seconds.
    return { { "titel", Q(M.Titel) }, { "text", Q(M.Text) },
        { "tag", static_cast<qint64>(M.Tag.time_since_epoch().count()) }, { "schluessel", schluessel },
        { "verpasst", M.Verpasst } };
}

bool MeldungAus(const QJsonObject& O, TErinnerungsMeldung& M)
{
    // "verpasst" is not required; where it is missing, toBool gives false and the message counts
    // as a single reminder.
    if (!O["titel"].isString() || !O["text"].isString() || !O["tag"].isDouble() || !O["schluessel"].isArray())
        return false;
    M.Titel = S(O["titel"]);
    M.Text = S(O["text"]);
    M.Tag = sys_days { days { O["tag"].toInt() } };
    M.Verpasst = O["verpasst"].toBool();
    for (const QJsonValue& v : O["schluessel"].toArray()) {
        TErinnerungsSchluessel k;
        if (!SchluesselAus(v, k))
            return false;
        M.Schluessel.push_back(std::move(k));
    }
    return true;
}

// Fills Stand while it reads, so after false it may be half filled; StandLesen clears it then.
bool Lesen(const QByteArray& Bytes, TErinnerungsStand& Stand)
{
    QJsonParseError fehler {};
    const QJsonDocument doc = QJsonDocument::fromJson(Bytes, &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    if (o["format"].toInt() != Format || !o["gezeigt"].isArray() || !o["verschoben"].isArray())
        return false;
    // May be absent, as StandSchreiben leaves it out when unset. It then stays nullopt, which
    // Starten treats as a first start.
    if (o["geprueftBis"].isDouble())
        Stand.GeprueftBis = Instant(o["geprueftBis"]);
    for (const QJsonValue& v : o["gezeigt"].toArray()) {
        TErinnerungsSchluessel k;
        if (!SchluesselAus(v, k))
            return false;
        Stand.Gezeigt.insert(std::move(k));
    }
    for (const QJsonValue& v : o["verschoben"].toArray()) {
        TVerschobeneErinnerung e;
        if (!v.isObject() || !v.toObject()["wieder"].isDouble() || !MeldungAus(v.toObject()["meldung"].toObject(), e.Meldung))
            return false;
        e.Wieder = Instant(v.toObject()["wieder"]);
        Stand.Verschoben.push_back(std::move(e));
    }
    return true;
}

} // namespace

QString StandardStandDatei()
{
    return QString::fromStdString((ProgramFolder(TXdgBase::State) / "erinnerungen.json").string());
}

bool StandLesen(const QString& Datei, TErinnerungsStand& Stand, QString& Meldung)
{
    Stand = {};
    QFile f(Datei);
    // No file is the normal case at a first start and gives neither a message nor a file set
    // aside.
    if (!f.exists())
        return true;
    if (f.open(QIODevice::ReadOnly) && Lesen(f.readAll(), Stand))
        return true;
    // Drops whatever Lesen had entered before it met the fault, so that no partial state is used.
    Stand = {};
    f.close();
    int fehler = 0;
    const auto beiseite = KeepDamagedAside(Datei.toStdString(), {}, fehler);
    const QString defekt = QString::fromStdString(beiseite.value_or(Datei.toStdString() + ".defekt").string());
    Meldung = QStringLiteral("Die Datei der Erinnerungen „%1“ konnte nicht gelesen werden; sie liegt nun als „%2“ daneben. "
                             "Verpasste Erinnerungen können diesmal nicht gezeigt werden.")
                  .arg(Datei, defekt);
    return false;
}

bool StandSchreiben(const QString& Datei, const TErinnerungsStand& Stand, QString& Meldung)
{
    QJsonObject o { { "format", Format } };
    if (Stand.GeprueftBis)
        o["geprueftBis"] = Sekunden(*Stand.GeprueftBis);
    QJsonArray gezeigt;
    for (const TErinnerungsSchluessel& k : Stand.Gezeigt)
        gezeigt.append(SchluesselJson(k));
    o["gezeigt"] = gezeigt;
    QJsonArray verschoben;
    for (const TVerschobeneErinnerung& e : Stand.Verschoben)
        verschoben.append(QJsonObject { { "wieder", Sekunden(e.Wieder) }, { "meldung", MeldungJson(e.Meldung) } });
    o["verschoben"] = verschoben;

    // The folder has to exist first, since QSaveFile puts its temporary file there and does not
    // create folders.
    if (!QDir().mkpath(QFileInfo(Datei).absolutePath())) {
        Meldung = QStringLiteral("Der Ordner von „%1“ kann nicht angelegt werden.").arg(Datei);
        return false;
    }
    QSaveFile f(Datei);
    // The conditions run in order, so commit, which puts the new file in place of the old, is
    // reached only after a successful open and write.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson(QJsonDocument::Indented)) < 0 || !f.commit()) {
        Meldung = QStringLiteral("„%1“ kann nicht geschrieben werden: %2").arg(Datei, f.errorString());
        return false;
    }
    return true;
}

// With GeprueftBis at 20 December noon, keys due before 6 December noon go and one due exactly
// then stays. Without GeprueftBis there is no limit to measure from, and nothing is dropped.
void StandKuerzen(TErinnerungsStand& Stand)
{
    if (!Stand.GeprueftBis)
        return;
    const TInstant grenze = *Stand.GeprueftBis - days { AufbewahrenTage };
    std::erase_if(Stand.Gezeigt, [&](const TErinnerungsSchluessel& k) { return k.Zeitpunkt < grenze; });
}
