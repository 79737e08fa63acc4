/*
 * Collects output in a fixed buffer and passes it to a file descriptor with write, remembering the
 * first errno. Overflow, sync and closing all empty the buffer through Leeren, so they share that
 * one error. AusgabeAbschliessen closes last and turns a remembered error into a message and the
 * exit status.
 */
#include "Ausgabe.h"

#include "Befehl.h"
#include "Eingabe.h"
#include "HolidayIcs.h"

#include <cerrno>
#include <unistd.h>

TDateiAusgabe::TDateiAusgabe(int Fd)
    : FFd(Fd)
{
    setp(FPuffer.data(), FPuffer.data() + FPuffer.size());
}

TDateiAusgabe::~TDateiAusgabe()
{
    if (FFd >= 0)
        Schliessen();
}

bool TDateiAusgabe::Leeren()
{
    const char* p = pbase();
    std::size_t rest = static_cast<std::size_t>(pptr() - pbase());
    while (rest > 0 && FFehler == 0) {
        const ssize_t n = write(FFd, p, rest);
        if (n < 0) {
            // EINTR leaves FFehler at 0, so the loop retries the same bytes; another errno ends
            // it.
            if (errno != EINTR)
                FFehler = errno;
            continue;
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    // Resets the buffer even after a failure, which drops the unwritten rest.
    setp(FPuffer.data(), FPuffer.data() + FPuffer.size());
    return FFehler == 0;
}

TDateiAusgabe::int_type TDateiAusgabe::overflow(int_type Zeichen)
{
    if (!Leeren())
        return traits_type::eof();
    if (!traits_type::eq_int_type(Zeichen, traits_type::eof()))
        sputc(traits_type::to_char_type(Zeichen));
    return traits_type::not_eof(Zeichen);
}

int TDateiAusgabe::sync()
{
    return Leeren() ? 0 : -1;
}

int TDateiAusgabe::Schliessen()
{
    // Must be read before Leeren, which empties the buffer either way.
    const bool leer = pptr() == pbase();
    Leeren();
    // Closing reports what the writes could not (a deferred write error).
    if (close(FFd) != 0 && FFehler == 0 && !(errno == EBADF && leer))
        FFehler = errno;
    FFd = -1;
    return FFehler;
}

int AusgabeAbschliessen(int Status, TDateiAusgabe& Ausgabe, std::ostream& Err)
{
    const int fehler = Ausgabe.Schliessen();
    if (fehler == 0)
        return Status;
    Err << CliProgramm << ": Ausgabe konnte nicht geschrieben werden: " << WriteErrorReason(fehler) << '\n';
    Err.flush();
    return ExitFehler;
}
