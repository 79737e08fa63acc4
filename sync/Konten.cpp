/*
 * Reads and writes the text file of accounts and subscriptions. KontenLesen checks size and
 * encoding, then feeds the lines to TLeser, which gathers one section at a time in FA and files it
 * in the caller's TKonten at the next heading or the end. KontenSchreiben checks the values with
 * Unschreibbar, reads the present file again to find damage, has a damaged one kept aside, and
 * then writes the output of Text. Reader and writer share the checks for names, addresses, folders
 * and fingerprints, so a change to one of these affects both directions.
 */
#include "Konten.h"

#include "AtomareDatei.h"
#include "FileErrors.h"
#include "UserFolders.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;

namespace {

// An address as written in the file, in the one form the file's writer
// gives it again: "#" inside a fragment read as it stands comes back as
// "%23", and the two must be the same address.
QUrl Adresse(const QString& Text)
{
    const QUrl u(Text, QUrl::StrictMode);
    // An invalid address is returned as it is, so that GueltigeAdresse refuses it afterwards.
    return u.isValid() ? QUrl::fromEncoded(u.toEncoded(QUrl::FullyEncoded), QUrl::StrictMode) : u;
}

// Checked before the file is loaded into memory; the message shows it as 4096 KB.
constexpr qint64 MaxKontenBytes = 4LL * 1024 * 1024; // hundreds of accounts take a few KB

// Both lines begin with "#", so the reader skips them when the file comes back.
constexpr char Kopf[] = "# Kalender: Konten und Abonnements. Die Passwörter liegen im Schlüsselbund des Desktops\n"
                        "# (Secret Service), nie in dieser Datei.\n";

// The name must be a single path component: no slash, no NUL, not empty. Refusing a leading dot
// rules out "." and ".." as well as hidden folders.
bool SichererOrdner(const std::string& O)
{
    return !O.empty() && O[0] != '.' && O.find('/') == std::string::npos && O.find('\0') == std::string::npos;
}

// An http(s) address with a host and without a password in it (it would stand in the file).
bool GueltigeAdresse(const QUrl& U)
{
    return U.isValid() && !U.host().isEmpty() && U.password().isEmpty()
        && (U.scheme() == QLatin1String("https") || U.scheme() == QLatin1String("http"));
}

// Exactly 64 lower-case hex digits, the length of 32 bytes. The reader lowers the case before it
// asks; Unschreibbar does not, so a fingerprint in capitals is refused on writing.
bool Fingerabdruck(const QByteArray& F)
{
    if (F.size() != 64)
        return false;
    for (const char c : F)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// One section while it is read: what it is, where it began, whether a line of it was bad.
struct TAbschnitt {
    // Keiner means that no usable heading is open, so values are refused until the next one.
    enum { Keiner, Konto, Abo } Art = Keiner;
    int Zeile = 0;
    bool Schlecht = false;
    TKonto K;
    TAbo A;
    // These tell a key that was given from one that is missing, and let a second one be refused
    // even where the first value was empty, such as "benutzer =".
    bool AdresseDa = false, BenutzerDa = false, OrdnerDa = false;
};

// Takes the lines in file order, then needs one last call of Abschliessen. An error does not stop
// it: the section concerned is dropped and reading goes on with the next heading.
class TLeser {
public:
    TLeser(TKonten& Konten, const QString& Datei)
        : FKonten(Konten)
        , FDatei(Datei)
    {
    }

    void Zeile(int Nr, QString Text)
    {
        Text = Text.trimmed();
        if (Text.isEmpty() || Text.startsWith(u'#') || Text.startsWith(u';'))
            return;
        if (Text.startsWith(u'[')) {
            // The section before is complete only now, so it is filed before FA is cleared for the
            // new one.
            Abschliessen();
            FA = {};
            FA.Zeile = Nr;
            if (!Text.endsWith(u']'))
                return Fehler(Nr, QStringLiteral("„]“ fehlt"));
            const QString innen = Text.mid(1, Text.size() - 2).trimmed();
            const QString art = innen.section(u' ', 0, 0);
            // Everything after the first blank is the name, so "[konto Meine Arbeit]" gives the
            // kind "konto" and the name "Meine Arbeit".
            const QString name = innen.section(u' ', 1).trimmed();
            if ((art != QLatin1String("konto") && art != QLatin1String("abo")) || !NamensFehler(name).isEmpty())
                return Fehler(Nr, QStringLiteral("erwartet [konto NAME] oder [abo NAME]"));
            FA.Art = art == QLatin1String("konto") ? TAbschnitt::Konto : TAbschnitt::Abo;
            (FA.Art == TAbschnitt::Konto ? FA.K.Name : FA.A.Name) = name;
            return;
        }
        const qsizetype gleich = Text.indexOf(u'=');
        if (gleich < 0)
            return Fehler(Nr, QStringLiteral("weder [Abschnitt] noch Schlüssel = Wert"));
        if (FA.Art == TAbschnitt::Keiner)
            return Fehler(Nr, QStringLiteral("ein Wert vor dem ersten Abschnitt"));
        const QString schluessel = Text.left(gleich).trimmed();
        const QString wert = Text.mid(gleich + 1).trimmed();
        if (FA.Art == TAbschnitt::Konto)
            KontoWert(Nr, schluessel, wert);
        else
            AboWert(Nr, schluessel, wert);
    }

    // Files the open section if none of its lines was bad and its required keys are there. With
    // two sections of the same kind and name the first one stays and the second is reported. An
    // account and a subscription may share a name, as each list is searched on its own.
    void Abschliessen()
    {
        if (FA.Art == TAbschnitt::Konto && !FA.Schlecht) {
            if (!FA.AdresseDa || !FA.BenutzerDa)
                Fehler(FA.Zeile, QStringLiteral("dem Konto fehlt „adresse“ oder „benutzer“"));
            else if (FKonten.Konto(FA.K.Name))
                Fehler(FA.Zeile, QStringLiteral("das Konto gibt es zweimal"));
            else
                FKonten.Konten.push_back(FA.K);
        } else if (FA.Art == TAbschnitt::Abo && !FA.Schlecht) {
            if (!FA.AdresseDa || !FA.OrdnerDa)
                Fehler(FA.Zeile, QStringLiteral("dem Abonnement fehlt „adresse“ oder „ordner“"));
            else if (FKonten.Abo(FA.A.Name))
                Fehler(FA.Zeile, QStringLiteral("das Abonnement gibt es zweimal"));
            else
                FKonten.Abos.push_back(FA.A);
        }
        // Makes a second call harmless: with no section open, neither branch above is taken.
        FA.Art = TAbschnitt::Keiner;
    }

    QString Meldung;

private:
    void Fehler(int Nr, const QString& Grund)
    {
        // Marks the whole section, so one bad line costs all of it. An account with a wrong
        // fingerprint is left out rather than used without one.
        FA.Schlecht = true;
        // Only the first error is kept, as later ones often follow from it: after a bad heading
        // each value line fails too. A text in Meldung is also what makes KontenLesen return
        // false.
        if (Meldung.isEmpty())
            Meldung = QStringLiteral("Die Kontendatei „%1“ ist beschädigt (Zeile %2: %3); was lesbar ist, gilt, der Rest "
                                     "bleibt unbeachtet.")
                          .arg(FDatei)
                          .arg(Nr)
                          .arg(Grund);
    }

    // A key that is unknown, repeated or has an unusable value falls through to the last branch.
    // Two keys may repeat: "kalender", once for each calendar, and "http-bestaetigt", where the
    // last line counts.
    void KontoWert(int Nr, const QString& S, const QString& W)
    {
        TKonto& k = FA.K;
        if (S == QLatin1String("adresse") && !FA.AdresseDa) {
            k.Adresse = Adresse(W);
            FA.AdresseDa = true;
            if (!GueltigeAdresse(k.Adresse))
                Fehler(Nr, QStringLiteral("keine http- oder https-Adresse"));
        } else if (S == QLatin1String("benutzer") && !FA.BenutzerDa) {
            k.Benutzer = W;
            FA.BenutzerDa = true;
        } else if (S == QLatin1String("fingerabdruck") && k.Fingerabdruck.isEmpty()) {
            k.Fingerabdruck = W.toLatin1().toLower();
            if (!Fingerabdruck(k.Fingerabdruck))
                Fehler(Nr, QStringLiteral("kein SHA-256-Fingerabdruck"));
        } else if (S == QLatin1String("http-bestaetigt") && (W == QLatin1String("ja") || W == QLatin1String("nein"))) {
            k.HttpErlaubt = W == QLatin1String("ja");
        } else if (S == QLatin1String("kalender")) {
            const std::string ordner = W.section(u' ', 0, 0).toStdString();
            const QUrl url = Adresse(W.section(u' ', 1).trimmed());
            if (!SichererOrdner(ordner) || !GueltigeAdresse(url))
                return Fehler(Nr, QStringLiteral("erwartet „kalender = ORDNER ADRESSE“"));
            // Two calendars of one account must not share a folder; the addresses are not
            // compared.
            for (const TKontoKalender& c : k.Kalender)
                if (c.Ordner == ordner)
                    return Fehler(Nr, QStringLiteral("der Ordner steht zweimal da"));
            k.Kalender.push_back({ ordner, url });
        } else {
            Fehler(Nr, QStringLiteral("unbekannter oder doppelter Schlüssel „%1“").arg(S));
        }
    }

    // Here the whole value is the folder name, so unlike an account's calendar it may contain
    // blanks.
    void AboWert(int Nr, const QString& S, const QString& W)
    {
        if (S == QLatin1String("adresse") && !FA.AdresseDa) {
            FA.A.Adresse = Adresse(W);
            FA.AdresseDa = true;
            if (!GueltigeAdresse(FA.A.Adresse))
                Fehler(Nr, QStringLiteral("keine http- oder https-Adresse"));
        } else if (S == QLatin1String("ordner") && !FA.OrdnerDa) {
            FA.A.Ordner = W.toStdString();
            FA.OrdnerDa = true;
            if (!SichererOrdner(FA.A.Ordner))
                Fehler(Nr, QStringLiteral("kein Ordnername"));
        } else {
            Fehler(Nr, QStringLiteral("unbekannter oder doppelter Schlüssel „%1“").arg(S));
        }
    }

    TKonten& FKonten;
    QString FDatei;
    TAbschnitt FA;
};

// Builds the file from K alone. Comments a user added by hand and sections the reader dropped are
// not in K and do not come back.
QString Text(const TKonten& K)
{
    QString t = QString::fromUtf8(Kopf);
    for (const TKonto& k : K.Konten) {
        // Addresses go out fully encoded, the form that Adresse also gives them on reading, so
        // both compare equal after a round trip.
        t += QStringLiteral("\n[konto %1]\nadresse = %2\nbenutzer = %3\n")
                 .arg(k.Name, k.Adresse.toString(QUrl::FullyEncoded), k.Benutzer);
        if (!k.Fingerabdruck.isEmpty())
            t += QStringLiteral("fingerabdruck = %1\n").arg(QString::fromLatin1(k.Fingerabdruck));
        if (k.HttpErlaubt)
            t += QStringLiteral("http-bestaetigt = ja\n");
        for (const TKontoKalender& c : k.Kalender)
            t += QStringLiteral("kalender = %1 %2\n")
                     .arg(QString::fromStdString(c.Ordner), c.Url.toString(QUrl::FullyEncoded));
    }
    for (const TAbo& a : K.Abos)
        t += QStringLiteral("\n[abo %1]\nadresse = %2\nordner = %3\n")
                 .arg(a.Name, a.Adresse.toString(QUrl::FullyEncoded), QString::fromStdString(a.Ordner));
    return t;
}

// Whether what a write puts there reads back as the same: a value with a line
// break or blanks around it would not, and is refused rather than changed.
QString Unschreibbar(const TKonten& K)
{
    // Returns the message for the first value that fails, or an empty text when all pass. It runs
    // before anything on disk is touched.
    for (const TKonto& k : K.Konten) {
        if (const QString f = NamensFehler(k.Name); !f.isEmpty())
            return f;
        // The reader trims values and splits at line breaks, so " anna" would come back as "anna",
        // and the part after a break would be read as a line of its own.
        if (k.Benutzer != k.Benutzer.trimmed() || k.Benutzer.contains(u'\n') || k.Benutzer.contains(u'\r'))
            return QStringLiteral("Der Benutzername „%1“ hat Leerzeichen am Rand oder einen Zeilenumbruch.")
                .arg(k.Benutzer);
        if (!GueltigeAdresse(k.Adresse))
            return QStringLiteral("„%1“ ist keine http- oder https-Adresse ohne Passwort.").arg(k.Adresse.toDisplayString());
        if (!k.Fingerabdruck.isEmpty() && !Fingerabdruck(k.Fingerabdruck))
            return QStringLiteral("„%1“ ist kein SHA-256-Fingerabdruck.").arg(QString::fromLatin1(k.Fingerabdruck));
        for (const TKontoKalender& c : k.Kalender)
            if (!SichererOrdner(c.Ordner) || c.Ordner.find(' ') != std::string::npos || !GueltigeAdresse(c.Url))
                return QStringLiteral("Der Kalender „%1“ hat keinen gültigen Ordner oder keine gültige Adresse.")
                    .arg(c.Url.toDisplayString());
    }
    for (const TAbo& a : K.Abos) {
        if (const QString f = NamensFehler(a.Name); !f.isEmpty())
            return f;
        if (!GueltigeAdresse(a.Adresse) || !SichererOrdner(a.Ordner))
            return QStringLiteral("Das Abonnement „%1“ hat keine gültige Adresse oder keinen Ordner.").arg(a.Name);
    }
    return {};
}

QString PfadText(const fs::path& P)
{
    return QString::fromStdString(P.string());
}

} // namespace

// The pointer leads into the list itself and can become invalid when Konten changes. Names are
// compared exactly, including upper and lower case.
const TKonto* TKonten::Konto(const QString& Name) const
{
    for (const TKonto& k : Konten)
        if (k.Name == Name)
            return &k;
    return nullptr;
}

const TAbo* TKonten::Abo(const QString& Name) const
{
    for (const TAbo& a : Abos)
        if (a.Name == Name)
            return &a;
    return nullptr;
}

// Looks through the calendars of all accounts and the subscriptions together, since a folder name
// counts as taken whichever of them uses it.
bool TKonten::OrdnerVergeben(const std::string& Ordner) const
{
    for (const TKonto& k : Konten)
        for (const TKontoKalender& c : k.Kalender)
            if (c.Ordner == Ordner)
                return true;
    for (const TAbo& a : Abos)
        if (a.Ordner == Ordner)
            return true;
    return false;
}

fs::path KontenPfad()
{
    return ProgramFolder(TXdgBase::Config) / "konten.ini";
}

QString NamensFehler(const QString& Name)
{
    if (Name.isEmpty())
        return QStringLiteral("Der Name ist leer.");
    if (Name != Name.trimmed())
        return QStringLiteral("Der Name „%1“ beginnt oder endet mit einem Leerzeichen.").arg(Name);
    // Catches control characters inside the name, such as a tab or line break, which trimming at
    // the ends does not reveal; a line break would split the heading in the file.
    for (const QChar c : Name)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("Der Name „%1“ enthält ein Steuerzeichen.").arg(Name);
    return {};
}

// Returns true with empty Konten when the file does not exist, which is no error; Meldung is then
// left as the caller passed it. On false, Konten is empty if the file could not be read as a
// whole, but holds the intact sections if only some lines were bad, so a caller can go on with
// those.
bool KontenLesen(const fs::path& Pfad, TKonten& Konten, QString& Meldung)
{
    Konten = {};
    QFile f(PfadText(Pfad));
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        Meldung = QStringLiteral("Die Kontendatei „%1“ ist nicht lesbar: %2.").arg(PfadText(Pfad), f.errorString());
        return false;
    }
    if (f.size() > MaxKontenBytes) {
        Meldung = QStringLiteral("Die Kontendatei „%1“ ist größer als %2 KB und wird nicht gelesen.")
                      .arg(PfadText(Pfad))
                      .arg(MaxKontenBytes / 1024);
        return false;
    }
    const QByteArray inhalt = f.readAll();
    QString text = QString::fromUtf8(inhalt);
    TLeser leser(Konten, PfadText(Pfad));
    // Bytes that are no UTF-8 turn into replacement characters, so encoding the text again gives
    // other bytes. A lone FC, for instance, comes back as EF BF BD. This happens before any line
    // is read, so Konten stays empty.
    if (text.toUtf8() != inhalt) {
        Meldung = QStringLiteral("Die Kontendatei „%1“ ist kein UTF-8-Text und wird nicht gelesen.").arg(PfadText(Pfad));
        return false;
    }
    // A carriage return before the line break is trimmed by Zeile, so files with CRLF read the
    // same. Line numbers in messages count from 1.
    const QStringList zeilen = text.split(u'\n');
    for (int i = 0; i < zeilen.size(); ++i)
        leser.Zeile(i + 1, zeilen[i]);
    // The last section has no heading after it and would be lost without this call.
    leser.Abschliessen();
    Meldung = leser.Meldung;
    return Meldung.isEmpty();
}

// On false, Meldung holds the reason. Hinweis is separate: it tells that a damaged file was kept
// aside, and can be set even when the write after it fails.
bool KontenSchreiben(const fs::path& Pfad, const TKonten& Konten, QString& Meldung, QString& Hinweis)
{
    Hinweis.clear();
    if (const QString f = Unschreibbar(Konten); !f.isEmpty()) {
        Meldung = f;
        return false;
    }
    std::error_code ec;
    PrivaterOrdner(Pfad.parent_path(), ec);
    if (ec) {
        Meldung = QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden: %2.")
                      .arg(PfadText(Pfad.parent_path()), QString::fromStdString(ec.message()));
        return false;
    }
    // The old content is read only to learn whether it is intact; alt itself is not used further.
    // A missing file counts as intact, so a first write passes straight through.
    TKonten alt;
    QString altMeldung;
    if (!KontenLesen(Pfad, alt, altMeldung)) {
        // Kept beside, under a name not yet taken, before anything replaces it.
        int fehler = 0;
        const auto beiseite = KeepDamagedAside(Pfad, { .Copy = true, .KeepOlder = true }, fehler);
        if (!beiseite) {
            // Without a kept copy the write is given up, because replacing the file would destroy
            // the parts that could not be read.
            Meldung = QStringLiteral("%1 Sie kann nicht beiseitegelegt werden (%2) und wird daher nicht überschrieben.")
                          .arg(altMeldung, QString::fromStdString(WriteErrorReason(fehler)));
            return false;
        }
        Hinweis = QStringLiteral("Die beschädigte Kontendatei liegt jetzt als „%1“ daneben; was lesbar war, ist "
                                 "übernommen.")
                      .arg(PfadText(*beiseite));
    }
    // QSaveFile writes to a temporary file and puts it in place of the old one only at commit, so
    // a failure before that leaves the old file as it was. The permissions are set before the
    // content, so other users cannot read the text while it is being written. The conditions run
    // from left to right and stop at the first failure, so their order matters.
    QSaveFile f(PfadText(Pfad));
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(Text(Konten).toUtf8()) < 0 || !f.commit()) {
        Meldung = QStringLiteral("Die Kontendatei „%1“ kann nicht geschrieben werden: %2.")
                      .arg(PfadText(Pfad), f.errorString());
        return false;
    }
    return true;
}
