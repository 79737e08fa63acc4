/*
 * Parses the arguments of one command into options and plain Angaben. Lies walks the list and
 * wraps each option in a TOption, which shares the loop's index, so that Wert can consume the
 * following argument. Options not handled here go to the command's callback, which can use
 * EinmalIn to fill its targets. Wrong input ends in EEingabe.
 */
#include "Befehl.h"

#include "CliText.h"

TOption::TOption(const std::vector<std::string>& Args, std::size_t& Stelle)
    : Text(Args[Stelle])
    , Name(Text.substr(0, Text.find('=')))
    , FArgs(Args)
    , FStelle(Stelle)
{
}

std::string_view TOption::Wert()
{
    // "--land=X" has the name "--land" and the value "X"; "--land=" gives an empty value, not the
    // next argument.
    if (Text.size() > Name.size() && Text[Name.size()] == '=')
        return Text.substr(Name.size() + 1);
    if (FStelle + 1 >= FArgs.size())
        throw EEingabe("der Option " + std::string(Name) + " fehlt ihr Wert");
    // Moves the caller's index too, so Lies does not read the value again as an argument of its
    // own.
    return FArgs[++FStelle];
}

bool TOption::EinmalIn(std::initializer_list<TWertOption> Werte)
{
    for (const auto& [name, ziel] : Werte)
        if (Name == name) {
            // Checked before Wert, so a repeated option is reported as such even if its value is
            // missing.
            if (ziel->has_value())
                throw EEingabe("die Option " + std::string(name) + " ist doppelt angegeben");
            *ziel = Wert();
            return true;
        }
    return false;
}

TBefehlszeile::TBefehlszeile(const TBefehl& Befehl, const std::vector<std::string>& Args, std::ostream& Ausgabe,
    std::ostream& Fehlerausgabe, const TCliKontext& Umgebung)
    : Out(Ausgabe)
    , Err(Fehlerausgabe)
    , Kontext(Umgebung)
    , FBefehl(Befehl)
    , FArgs(Args)
{
}

bool TBefehlszeile::Lies(const std::function<bool(TOption&)>& EigeneOption)
{
    const std::string name(FBefehl.Name);
    bool nurAngaben = false;
    bool hilfe = false;
    for (std::size_t i = 1; i < FArgs.size(); ++i) {
        const std::string_view arg = FArgs[i];
        // A lone "-" counts as an Angabe, as does everything after "--".
        if (nurAngaben || arg.size() < 2 || arg[0] != '-') {
            Angaben.push_back(arg);
            continue;
        }
        TOption option(FArgs, i);
        if (arg == "--")
            nurAngaben = true;
        else if (arg == "-h" || arg == "--help")
            hilfe = true;
        else if (option.Name == "--land") {
            Land = LandAusText(option.Wert());
            LandGegeben = true;
        } else if (!EigeneOption(option))
            throw EEingabe("unbekannte Option " + Zitat(arg) + " für " + name + " (kalender-cli " + name
                + " --help zeigt die Optionen)");
    }
    // Acted on only after the loop, so an unknown option still throws despite --help, while
    // surplus Angaben do not.
    if (hilfe) {
        Out << FBefehl.Hilfe;
        return false;
    }
    // With MaxAngaben 1 and two Angaben, the message quotes Angaben[1], the first one too many.
    if (Angaben.size() > FBefehl.MaxAngaben)
        throw EEingabe("zu viele Angaben für " + name + ": " + Zitat(Angaben[FBefehl.MaxAngaben]));
    return true;
}

int TBefehlszeile::JahrOderLaufendes() const
{
    return Angaben.empty() ? LaufendesJahr() : JahrAusText(Angaben[0]);
}

int TBefehlszeile::LaufendesJahr() const
{
    const int jahr = JahrVon(Kontext.Heute);
    // Heute comes from the context, so its year can lie outside the supported range without any
    // input from the user.
    if (jahr < HolidayFirstYear || jahr > HolidayLastYear)
        throw EEingabe("das laufende Jahr " + std::to_string(jahr) + " liegt außerhalb von 1900 bis 2399");
    return jahr;
}
