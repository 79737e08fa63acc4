// When the window's sync runs, as rules without timers: the interval the
// user chose, the back-off after failed runs (1, 2, 4 … minutes, at most the
// interval, or an hour when syncing only by hand), the retry after a run
// that another program's sync made skip, and the subscriptions' daily
// fetch. The clock is given, so the rules are tested as a table of events
// and expected next runs; TCalendarSync arms its timers from them.
#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

class TSyncSchedule {
public:
    using TClock = std::function<QDateTime()>;

    // Subscriptions are fetched at the first run of a session, then after this long.
    static constexpr qint64 SubscriptionsEverySecs = 24 * 60 * 60;
    // How long after a run skipped because another program synced the account it tries again.
    static inline int SkippedRetryMs = 60'000;

    explicit TSyncSchedule(TClock Clock = &QDateTime::currentDateTime);

    // Minutes between automatic runs; 0: only by hand.
    [[nodiscard]] int Minutes() const { return FMinutes; }
    void SetMinutes(int Minutes) { FMinutes = Minutes; }
    // The interval timer's period; nullopt when it does not run.
    [[nodiscard]] std::optional<int> IntervalMs() const;

    // Whether a run starting now takes the subscriptions (one the user asked for always does).
    [[nodiscard]] bool SubscriptionsDue(bool Explicit) const;
    // Every subscription fetched: due again in a day. Again: one was added (due at the next run).
    void SubscriptionsFetched();
    void SubscriptionsAgain();

    // A run ended: every account went through (Ok), or some did not. Skipped:
    // one was left because another program synced it. The timer to arm for
    // the next try; nullopt: none but the interval.
    std::optional<int> RunEnded(bool Ok, bool Skipped);

    // The next try after failed runs; invalid when none is waiting.
    [[nodiscard]] QDateTime RetryAt() const { return FRetryAt; }
    // When the last run went through (not one skipped); invalid before.
    [[nodiscard]] QDateTime LastOk() const { return FLastOk; }
    // Failed runs in a row.
    [[nodiscard]] int FailedRuns() const { return FFailedRuns; }

private:
    TClock FClock;
    int FMinutes = 15;
    int FFailedRuns = 0;
    QDateTime FRetryAt;
    QDateTime FLastOk;
    QDateTime FLastSubscriptions; // invalid: not yet this session
};
