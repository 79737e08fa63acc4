// The XDG base folders as every part of the program reads them.
#include "UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets an environment variable for the test's scope, and puts back what was there.
class TUmgebungsWert {
public:
    TUmgebungsWert(const char* Name, const std::optional<std::string>& Wert)
        : FName(Name)
    {
        // Copied into a string before the variable changes, since setenv may invalidate the
        // pointer. FAlt stays empty for an unset variable, which keeps that apart from one set to
        // "".
        if (const char* alt = std::getenv(Name))
            FAlt = alt;
        if (Wert)
            setenv(Name, Wert->c_str(), 1);
        else
            unsetenv(Name);
    }
    ~TUmgebungsWert()
    {
        if (FAlt)
            setenv(FName, FAlt->c_str(), 1);
        else
            unsetenv(FName);
    }
    // A copy would put the old value back when it is destroyed, while the original is still in
    // use.
    TUmgebungsWert(const TUmgebungsWert&) = delete;
    TUmgebungsWert& operator=(const TUmgebungsWert&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* FName;
    std::optional<std::string> FAlt;
};

TEST(UserFolders, AbsoluteValueElseTheDefaultUnderHome)
{
    // A fixed HOME makes the expected defaults independent of the account that runs the test.
    const TUmgebungsWert home("HOME", "/home/anna");
    struct TFall {
        TXdgBase Base;
        const char* Variable;
        std::optional<std::string> Wert;
        std::string Erwartet;
    };
    // Each base is tried with its default; unset, empty, relative and "~/.config" values must all
    // lead there, the last because the tilde is an ordinary character here.
    const std::vector<TFall> faelle {
        { TXdgBase::Data, "XDG_DATA_HOME", "/daten", "/daten" },
        { TXdgBase::Data, "XDG_DATA_HOME", std::nullopt, "/home/anna/.local/share" },
        { TXdgBase::Data, "XDG_DATA_HOME", "", "/home/anna/.local/share" },
        { TXdgBase::Cache, "XDG_CACHE_HOME", "/tmp/c", "/tmp/c" },
        { TXdgBase::Cache, "XDG_CACHE_HOME", std::nullopt, "/home/anna/.cache" },
        // A relative value is ignored, as the XDG rules have it.
        { TXdgBase::State, "XDG_STATE_HOME", "relativ/stand", "/home/anna/.local/state" },
        { TXdgBase::State, "XDG_STATE_HOME", "/var/stand", "/var/stand" },
        { TXdgBase::Config, "XDG_CONFIG_HOME", std::nullopt, "/home/anna/.config" },
        { TXdgBase::Config, "XDG_CONFIG_HOME", "~/.config", "/home/anna/.config" },
    };
    for (const TFall& f : faelle) {
        // Lives for one pass of the loop, so the variable is back to its former state before the
        // next case sets its own.
        const TUmgebungsWert wert(f.Variable, f.Wert);
        EXPECT_EQ(XdgBaseFolder(f.Base), f.Erwartet) << f.Variable << "=" << f.Wert.value_or("(nicht gesetzt)");
        EXPECT_EQ(ProgramFolder(f.Base), std::filesystem::path(f.Erwartet) / "kalender");
    }
}

} // namespace
