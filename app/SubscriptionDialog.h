// "Abonnement hinzufügen …": the feed's address and, if wished, a name; the
// feed is checked and fetched on a thread of its own into a new read-only
// collection of the store at Orte (sync/KontoPflege.h's AboAnlegen). Added
// is called on the window's thread once the subscription is there; then the
// dialog closes.
#pragma once

#include <functional>

class QDialog;
class QWidget;
struct TAbo;
struct TAboBericht;
struct TSpeicherOrte;

[[nodiscard]] QDialog* NewSubscriptionDialog(
    const TSpeicherOrte& Orte, std::function<void(const TAbo&, const TAboBericht&)> Added, QWidget* Parent);
