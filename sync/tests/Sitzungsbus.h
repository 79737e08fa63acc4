// A private D-Bus session bus for a test, without service activation (so
// nothing starts on it that the test did not start), and on it, if asked,
// GNOME Keyring's Secret Service, unlocked, with its keyring in a temporary
// folder. Both stopped by their process ids.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

struct TSitzungsbus {
    std::filesystem::path Ordner;
    std::string Adresse; // for DBUS_SESSION_BUS_ADDRESS
    pid_t BusPid = -1;
    pid_t SchluesselbundPid = -1;

    ~TSitzungsbus();
    // Nullptr with Meldung when the bus or the keyring did not come up within 10 s.
    static std::unique_ptr<TSitzungsbus> Starten(bool MitSchluesselbund, std::string& Meldung);
    // The secret stored for QtKeychain's service and key (secret-tool lookup); nullopt when none.
    [[nodiscard]] std::optional<std::string> Geheimnis(const std::string& Dienst, const std::string& Schluessel) const;
};
