/*
 * Turns the command line of a PDF call into a file and an exit status. LiesPdfAuftrag parses and
 * checks the arguments into a TPdfAuftrag and throws EEingabe on bad ones; SchreibePdf then builds
 * the sheet, renders it and saves it. FuehrePdfAufrufAus joins the two for a caller that already
 * has a QGuiApplication, while PdfProgramm parses first and then creates its own. Painting text
 * needs that application object, so SchreibePdf must not run before it exists.
 */
#include "PdfCommand.h"

#include "Eingabe.h"
#include "PrintSheets.h"

#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <iostream>
#include <optional>

namespace {

constexpr std::string_view Programm = "kalender";

int MonatAusText(std::string_view Text)
{
    // At most two digits reach stoi, so it can neither throw nor overflow. Everything else becomes
    // 0 and fails the range check: "06" gives 6, while "", "+6" and "123" are refused.
    const bool ziffern
        = !Text.empty() && Text.size() <= 2 && std::ranges::all_of(Text, [](char c) { return c >= '0' && c <= '9'; });
    const int monat = ziffern ? std::stoi(std::string(Text)) : 0;
    if (monat < 1 || monat > 12)
        throw EEingabe("ungültiger Monat " + Zitat(Text) + " (erwartet 1 bis 12)");
    return monat;
}

} // namespace

TPdfAuftrag LiesPdfAuftrag(const std::vector<std::string>& Args, int LaufendesJahr)
{
    std::optional<std::string> datei, land, jahr, monat;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string_view arg = Args[i];
        // Without a '=' find returns npos and substr keeps the whole argument; "--jahr=2026" gives
        // the name "--jahr".
        const std::string_view name = arg.substr(0, arg.find('='));
        std::optional<std::string>* ziel = name == "--pdf" ? &datei
            : name == "--land"                             ? &land
            : name == "--jahr"                             ? &jahr
            : name == "--monat"                            ? &monat
                                                           : nullptr;
        if (ziel == nullptr) {
            if (arg.size() > 1 && arg[0] == '-')
                throw EEingabe("unbekannte Option " + Zitat(arg) + " (erlaubt: --pdf DATEI, --land LAND, "
                    + "--jahr JAHR, --monat MONAT)");
            throw EEingabe("unerwartete Angabe " + Zitat(arg));
        }
        if (ziel->has_value())
            throw EEingabe("die Option " + std::string(name) + " ist doppelt angegeben");
        // A name shorter than the argument means there was a '=': what follows is the value, even
        // if empty. Otherwise the next argument is consumed, unless it starts with "--", so a file
        // name of that kind needs the '=' form.
        if (name.size() < arg.size())
            *ziel = std::string(arg.substr(name.size() + 1));
        else if (i + 1 < Args.size() && !Args[i + 1].starts_with("--"))
            *ziel = Args[++i];
        else
            throw EEingabe("der Option " + std::string(name) + " fehlt ihr Wert");
    }
    TPdfAuftrag auftrag;
    if (!datei)
        throw EEingabe("die Option --pdf fehlt");
    if (datei->empty())
        throw EEingabe("der Option --pdf fehlt der Dateiname");
    auftrag.Datei = *datei;
    if (land)
        auftrag.Land = LandAusText(*land);
    auftrag.Jahr = jahr ? JahrAusText(*jahr) : LaufendesJahr;
    // SchreibePdf runs outside the try blocks of its callers, so the year is checked here, before
    // a sheet is built from it.
    if (auftrag.Jahr < HolidayFirstYear || auftrag.Jahr > HolidayLastYear)
        throw EEingabe("das laufende Jahr " + std::to_string(auftrag.Jahr) + " liegt außerhalb von 1900 bis 2399");
    if (monat)
        auftrag.Monat = MonatAusText(*monat);
    return auftrag;
}

int SchreibePdf(const TPdfAuftrag& Auftrag, std::ostream& Err)
{
    const TGermanState state = GermanStateOf(Auftrag.Land);
    const QByteArray pdf = Auftrag.Monat == 0 ? YearSheetPdf(YearSheet(state, Auftrag.Jahr))
                                              : MonthSheetPdf(MonthSheet(state, Auftrag.Jahr, Auftrag.Monat));
    QString meldung;
    if (!SavePdf(QString::fromStdString(Auftrag.Datei), pdf, meldung)) {
        Err << Programm << ": " << meldung.toStdString() << '\n';
        return ExitFehler;
    }
    return ExitOk;
}

int FuehrePdfAufrufAus(const std::vector<std::string>& Args, int LaufendesJahr, std::ostream& Err)
{
    TPdfAuftrag auftrag;
    try {
        auftrag = LiesPdfAuftrag(Args, LaufendesJahr);
    } catch (const EEingabe& e) {
        Err << Programm << ": " << e.what() << '\n';
        return ExitEingabe;
    }
    return SchreibePdf(auftrag, Err);
}

int PdfProgramm(int Argc, char* Argv[])
{
    std::uint16_t jahr = 0, monat = 0, tag = 0;
    DecodeDate(Date(), jahr, monat, tag);
    TPdfAuftrag auftrag;
    try {
        // Read before Qt starts, so that bad arguments cost no start-up.
        auftrag = LiesPdfAuftrag(std::vector<std::string>(Argv + 1, Argv + Argc), jahr);
    } catch (const EEingabe& e) {
        std::cerr << Programm << ": " << e.what() << '\n';
        return ExitEingabe;
    }
    // No window: the offscreen platform needs no display. Qt's own notes
    // (a missing XDG_RUNTIME_DIR) would break the promise of one line per
    // error; only its critical messages pass.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object, so that messages from its construction are filtered
    // too.
    qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Message) {
        if (Type == QtCriticalMsg || Type == QtFatalMsg)
            std::cerr << Message.toStdString() << '\n';
    });
    // Has to outlive the painting below, which needs it for its fonts.
    const QGuiApplication app(Argc, Argv);
    return SchreibePdf(auftrag, std::cerr);
}
