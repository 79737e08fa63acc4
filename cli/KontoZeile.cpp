/*
 * Gives the account subcommands their Qt application, the accounts file and the password. Accounts
 * problems are written to Err and leave the decision to the caller, while an unusable password
 * file raises EEingabe.
 */
#include "KontoZeile.h"

#include "Befehl.h"
#include "Eingabe.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

TQtKern::TQtKern()
{
    // Qt allows one QCoreApplication at a time, so an existing one is used and not owned. The
    // application keeps referring to FArgc and FArgv, which is why they are members declared
    // before FApp and outlive it.
    if (!QCoreApplication::instance())
        FApp = std::make_unique<QCoreApplication>(FArgc, FArgv);
}

TQtKern::~TQtKern() = default;

std::string U8(const QString& Text)
{
    return Text.toStdString();
}

QString Q8(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

TKonten KontenLaden(std::ostream& Err)
{
    TKonten k;
    QString m;
    if (!KontenLesen(KontenPfad(), k, m))
        Err << "kalender-cli: Warnung: " << U8(m) << '\n';
    return k;
}

bool KontenSichern(const TKonten& Konten, std::ostream& Err)
{
    QString m, hinweis;
    const bool ok = KontenSchreiben(KontenPfad(), Konten, m, hinweis);
    // The note is independent of success, so it is written even when the file was saved.
    if (!hinweis.isEmpty())
        Err << "kalender-cli: Hinweis: " << U8(hinweis) << '\n';
    if (!ok)
        Err << "kalender-cli: " << U8(m) << '\n';
    return ok;
}

std::string PasswortAusDatei(std::string_view Pfad, std::ostream& Err)
{
    struct stat st {};
    // Mode 0640 gets the warning, 0600 does not; reading goes on either way. When stat fails, the
    // opening below decides.
    if (::stat(std::string(Pfad).c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        char rechte[8];
        std::snprintf(rechte, sizeof rechte, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        Err << CliProgramm << ": Warnung: die Passwortdatei " << Zitat(Pfad) << " können auch andere lesen (Rechte "
            << rechte << "); besser chmod 600 " << std::string(Pfad) << '\n';
    }
    std::ifstream in { std::string(Pfad), std::ios::binary };
    std::string zeile;
    // An empty file ends in eof and passes here, so it gets the message about the empty first line
    // instead.
    if (!in || (!std::getline(in, zeile) && !in.eof()))
        throw EEingabe("die Passwortdatei " + Zitat(Pfad) + " kann nicht gelesen werden");
    if (!zeile.empty() && zeile.back() == '\r')
        zeile.pop_back();
    if (zeile.empty())
        throw EEingabe("die erste Zeile der Passwortdatei " + Zitat(Pfad) + " ist leer");
    return zeile;
}

std::optional<std::string> PasswortVomTerminal(const std::string& Wofuer, std::ostream& Err)
{
    if (isatty(STDIN_FILENO) != 1)
        return std::nullopt;
    termios alt {};
    if (tcgetattr(STDIN_FILENO, &alt) != 0)
        return std::nullopt;
    Err << "Passwort für " << Wofuer << ": " << std::flush;
    termios ohneEcho = alt;
    // Only the copy loses ECHO; alt stays as it was, to restore the terminal after reading.
    // TCSAFLUSH also discards input typed but not yet read.
    ohneEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &ohneEcho);
    std::string zeile;
    std::getline(std::cin, zeile);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &alt);
    // With echo off the Enter key shows no line break, so one is written here.
    Err << '\n';
    // End of input without a character gives an empty string, not nullopt.
    return zeile;
}
