// What the subcommands of accounts and subscriptions (konto, abo, sync)
// share: Qt's event loop for the network and the Secret Service, the file of
// accounts as the command line reads and writes it, and the password as it
// asks for it.
#pragma once

#include "Konten.h"

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// A QCoreApplication for the time of one subcommand, unless there is one.
class TQtKern {
public:
    TQtKern();
    ~TQtKern();
    TQtKern(const TQtKern&) = delete;
    TQtKern& operator=(const TQtKern&) = delete;

private:
    int FArgc = 1;
    char FName[13] = "kalender-cli";
    char* FArgv[2] = { FName, nullptr };
    std::unique_ptr<QCoreApplication> FApp;
};

// The file of accounts (KontenPfad()); a damaged one is named on Err as a
// warning and what is good is used.
TKonten KontenLaden(std::ostream& Err);
// Writes it; false after a line on Err when it could not be written. A
// damaged file kept aside is named on Err.
bool KontenSichern(const TKonten& Konten, std::ostream& Err);

// The first line of a password file (without its line end); EEingabe when it
// cannot be read. A file that others may read too gets a warning on Err.
std::string PasswortAusDatei(std::string_view Pfad, std::ostream& Err);
// Asks on the terminal without echo ("Passwort für NAME: " on Err); nullopt
// when standard input is no terminal.
std::optional<std::string> PasswortVomTerminal(const std::string& Wofuer, std::ostream& Err);

// UTF-8 of a QString, and back.
std::string U8(const QString& Text);
QString Q8(std::string_view Text);
