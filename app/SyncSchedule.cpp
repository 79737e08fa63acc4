/*
 * Decides from the clock and the outcome of past runs when the next sync is due. The caller
 * reports each end through RunEnded and arms its timer with the returned milliseconds.
 */
#include "SyncSchedule.h"

#include <algorithm>
#include <utility>

TSyncSchedule::TSyncSchedule(TClock Clock)
    : FClock(std::move(Clock))
{
}

std::optional<int> TSyncSchedule::IntervalMs() const
{
    if (FMinutes <= 0)
        return std::nullopt;
    return FMinutes * 60 * 1000;
}

bool TSyncSchedule::SubscriptionsDue(bool Explicit) const
{
    return Explicit || !FLastSubscriptions.isValid() || FLastSubscriptions.secsTo(FClock()) >= SubscriptionsEverySecs;
}

void TSyncSchedule::SubscriptionsFetched()
{
    FLastSubscriptions = FClock();
}

void TSyncSchedule::SubscriptionsAgain()
{
    FLastSubscriptions = {};
}

std::optional<int> TSyncSchedule::RunEnded(bool Ok, bool Skipped)
{
    if (Ok) {
        FFailedRuns = 0;
        FRetryAt = {};
        if (!Skipped)
            FLastOk = FClock();
        else if (FMinutes > 0)
            return SkippedRetryMs; // the other run is most likely done by then
        return std::nullopt;
    }
    ++FFailedRuns;
    // With a 15 minute interval, failures wait 1, 2, 4, 8, then 15 minutes. Capping the shift at 6
    // keeps it from overflowing in a long series.
    const int minutes = std::min(1 << std::min(FFailedRuns - 1, 6), FMinutes > 0 ? FMinutes : 60);
    FRetryAt = FClock().addSecs(minutes * 60);
    if (FMinutes > 0)
        return minutes * 60 * 1000;
    return std::nullopt;
}
