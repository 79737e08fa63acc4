// The standard output of kalender-cli: a stream buffer that notices a write
// that failed, and the end of the program that reports it.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

// Standard output (or any file descriptor) as a stream buffer that keeps the
// errno of its first failed write; after it the rest is dropped.
class TDateiAusgabe : public std::streambuf {
public:
    explicit TDateiAusgabe(int Fd);
    TDateiAusgabe(const TDateiAusgabe&) = delete;
    TDateiAusgabe& operator=(const TDateiAusgabe&) = delete;
    ~TDateiAusgabe() override;
    // Writes what is buffered, then closes the descriptor; errno of the first
    // failure on the way, 0 when everything was written. A descriptor that
    // was never open counts as a failure only if something was to be written.
    int Schliessen();

protected:
    int_type overflow(int_type Zeichen) override;
    int sync() override;

private:
    bool Leeren();

    int FFd;
    int FFehler = 0;
    std::array<char, 1 << 16> FPuffer {};
};

// The end of the program: closes the output, so a write that failed on the
// way or at the end (a full disk, /dev/full) is not reported as success. On
// failure one line "kalender-cli: Ausgabe konnte nicht geschrieben werden:
// <reason>" goes to Err and the result is ExitFehler; otherwise Status.
int AusgabeAbschliessen(int Status, TDateiAusgabe& Ausgabe, std::ostream& Err);
