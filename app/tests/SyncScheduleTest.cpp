// When the window's sync runs, as a table of events on a clock the test
// moves: runs that fail and go through, a run another program made skip,
// the interval changed, the subscriptions' day.
#include "SyncSchedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

enum class TEreignis {
    Minuten, // the user chose Wert minutes
    Warten, // Wert seconds pass
    Fehlschlag, // a run failed
    Durch, // a run went through
    Uebersprungen, // a run went through but left an account another program synced
    AbosGeholt, // every subscription fetched
    AboNeu, // a subscription added
};

struct TSchritt {
    TEreignis Ereignis;
    int Wert = 0;
    // Expected after it:
    std::optional<int> NaechsterVersuchMs = std::nullopt; // what RunEnded gave (for the runs)
    int RetryInS = -1; // RetryAt from now in seconds; -1: none waiting
    bool AbosFaellig = false; // for an automatic run starting now
};

struct TFall {
    const char* Was;
    std::vector<TSchritt> Schritte;
};

using E = TEreignis;

TEST(SyncSchedule, NextRunsAfterEachEvent)
{
    const std::vector<TFall> faelle {
        { "failures back off 1, 2, 4 … minutes, at most the interval; a run through ends it",
            { { E::AbosGeholt, 0, {}, -1, false }, { E::Fehlschlag, 0, 60'000, 60 }, { E::Fehlschlag, 0, 120'000, 120 },
                { E::Fehlschlag, 0, 240'000, 240 }, { E::Fehlschlag, 0, 480'000, 480 },
                { E::Fehlschlag, 0, 900'000, 900 }, { E::Fehlschlag, 0, 900'000, 900 },
                { E::Durch, 0, std::nullopt, -1 } } },
        { "syncing only by hand: no timer, the next try shown at most an hour ahead",
            { { E::Minuten, 0, {}, -1, true }, { E::AbosGeholt }, { E::Fehlschlag, 0, std::nullopt, 60 },
                { E::Fehlschlag, 0, std::nullopt, 120 }, { E::Fehlschlag }, { E::Fehlschlag }, { E::Fehlschlag },
                { E::Fehlschlag, 0, std::nullopt, 1920 }, { E::Fehlschlag, 0, std::nullopt, 3600 },
                { E::Fehlschlag, 0, std::nullopt, 3600 } } },
        { "every 5 minutes: the back-off stops at 5",
            { { E::Minuten, 5, {}, -1, true }, { E::AbosGeholt }, { E::Fehlschlag, 0, 60'000, 60 },
                { E::Fehlschlag, 0, 120'000, 120 }, { E::Fehlschlag, 0, 240'000, 240 },
                { E::Fehlschlag, 0, 300'000, 300 } } },
        { "a run another program made skip tries again a minute later (automatic sync on), no failure",
            { { E::AbosGeholt }, { E::Fehlschlag, 0, 60'000, 60 }, { E::Uebersprungen, 0, 60'000, -1 },
                { E::Durch, 0, std::nullopt, -1 } } },
        { "skipped while syncing only by hand: no timer",
            { { E::Minuten, 0, {}, -1, true }, { E::AbosGeholt }, { E::Uebersprungen, 0, std::nullopt, -1 } } },
        { "subscriptions at the first run, then after a day, and at the next run after one was added",
            { { E::Warten, 0, {}, -1, true }, { E::AbosGeholt, 0, {}, -1, false },
                { E::Warten, 23 * 3600, {}, -1, false }, { E::Warten, 3600, {}, -1, true },
                { E::AbosGeholt, 0, {}, -1, false }, { E::AboNeu, 0, {}, -1, true } } },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Was);
        QDateTime jetzt(QDate(2026, 12, 18), QTime(9, 0));
        TSyncSchedule plan([&jetzt] { return jetzt; });
        int nr = 0;
        for (const TSchritt& s : f.Schritte) {
            SCOPED_TRACE("Schritt " + std::to_string(++nr));
            std::optional<int> gegeben;
            bool lauf = false;
            switch (s.Ereignis) {
            case E::Minuten:
                plan.SetMinutes(s.Wert);
                break;
            case E::Warten:
                jetzt = jetzt.addSecs(s.Wert);
                break;
            case E::Fehlschlag:
                gegeben = plan.RunEnded(false, false);
                lauf = true;
                break;
            case E::Durch:
                gegeben = plan.RunEnded(true, false);
                lauf = true;
                break;
            case E::Uebersprungen:
                gegeben = plan.RunEnded(true, true);
                lauf = true;
                break;
            case E::AbosGeholt:
                plan.SubscriptionsFetched();
                break;
            case E::AboNeu:
                plan.SubscriptionsAgain();
                break;
            }
            if (lauf && (s.NaechsterVersuchMs || s.RetryInS != -1 || s.Ereignis != E::Fehlschlag)) {
                EXPECT_EQ(gegeben, s.NaechsterVersuchMs);
                EXPECT_EQ(plan.RetryAt().isValid() ? jetzt.secsTo(plan.RetryAt()) : -1, s.RetryInS);
            }
            if (!lauf) {
                EXPECT_EQ(plan.SubscriptionsDue(false), s.AbosFaellig);
            }
            EXPECT_TRUE(plan.SubscriptionsDue(true)); // one the user asks for always takes them
        }
    }
}

TEST(SyncSchedule, LastOkOnlyForRunsThatWentThroughAndTheInterval)
{
    QDateTime jetzt(QDate(2026, 12, 18), QTime(9, 0));
    TSyncSchedule plan([&jetzt] { return jetzt; });
    EXPECT_EQ(plan.IntervalMs(), 15 * 60 * 1000);
    EXPECT_FALSE(plan.LastOk().isValid());
    plan.RunEnded(true, true);
    EXPECT_FALSE(plan.LastOk().isValid()); // a skipped run is no sync done
    jetzt = jetzt.addSecs(90);
    plan.RunEnded(true, false);
    EXPECT_EQ(plan.LastOk(), jetzt);
    plan.RunEnded(false, false);
    EXPECT_EQ(plan.LastOk(), jetzt);
    EXPECT_EQ(plan.FailedRuns(), 1);
    plan.SetMinutes(0);
    EXPECT_EQ(plan.IntervalMs(), std::nullopt);
    plan.SetMinutes(60);
    EXPECT_EQ(plan.IntervalMs(), 3'600'000);
}

} // namespace
