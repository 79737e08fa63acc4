// "Konto hinzufügen …": the server's address (the provider's base address is
// enough), the user name and the password; "Kalender suchen" finds the
// account's calendars (sync/CalDavKonto.h) on a thread of its own, so the
// window never waits on the network; the user picks which to sync and
// "Hinzufügen" makes a collection for each (sync/KontoPflege.h).
//
// What the dialog asks before it trusts: plain http:// to another computer
// only with the box "Unverschlüsselt verbinden" checked; a certificate the
// system does not trust is refused with its host and fingerprint, and only
// the box "Diesem Zertifikat vertrauen" pins that fingerprint for the account.
#pragma once

#include "CalDavKonto.h"
#include "Konten.h"

#include <QDialog>
#include <QList>
#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QThread;
class TTerminSpeicher;

class TAccountDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAccountDialog)

public:
    // Added: the account as written to konten.ini, with the password given.
    TAccountDialog(TTerminSpeicher& Speicher, std::function<void(const TKonto&, const QString& Passwort)> Added,
        QWidget* Parent);
    ~TAccountDialog() override;

    // "Kalender suchen".
    void Search();
    // "Hinzufügen": the checked calendars become collections; the account is written.
    void Add();
    // Whether a search is under way.
    [[nodiscard]] bool Searching() const;

private:
    void Found(bool Ok, const QList<TKalenderInfo>& Kalender, const QString& Meldung, const QByteArray& Zertifikat);
    void SetStatus(const QString& Text);

    TTerminSpeicher& FSpeicher;
    std::function<void(const TKonto&, const QString&)> FAdded;
    QLineEdit* FAddress = nullptr;
    QLineEdit* FUser = nullptr;
    QLineEdit* FPassword = nullptr;
    QCheckBox* FHttp = nullptr; // shown for http:// to another computer
    QCheckBox* FTrust = nullptr; // shown for a certificate the system does not trust
    QLabel* FStatus = nullptr;
    QPushButton* FSearch = nullptr;
    QLabel* FCalendarsLabel = nullptr;
    QListWidget* FCalendars = nullptr;
    QLineEdit* FName = nullptr;
    QPushButton* FAdd = nullptr;
    QByteArray FFingerprint; // of the certificate refused last, offered to trust
    QList<TKalenderInfo> FFound; // the calendars of the last search
    QUrl FFoundAddress; // where they were found, with which user
    QString FFoundUser;
    QByteArray FFoundPin;
    bool FFoundHttp = false;
    std::unique_ptr<QThread> FThread;
    std::shared_ptr<std::atomic<bool>> FStop;
};
