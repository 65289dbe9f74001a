#pragma once
// What every command over all listed addresses shares: its progress box with "Abbrechen" (tests put a
// recording double in its place) and the notice after a cancelled run.
#include "platform/db/AlleZeilen.h"
#include "platform/db/Fortschritt.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace listenlauf {

using Fabrik = std::function<std::unique_ptr<db::Fortschritt>(QWidget* owner, const QString& text)>;

// The progress of one run: a ui::ProgressDialog unless a test set another maker.
std::unique_ptr<db::Fortschritt> fortschritt(QWidget* owner, const QString& text);
// Replaces the maker while the object lives (tests).
class FabrikErsetzen {
public:
    explicit FabrikErsetzen(Fabrik fabrik);
    ~FabrikErsetzen();
    FabrikErsetzen(const FabrikErsetzen&) = delete;
    FabrikErsetzen& operator=(const FabrikErsetzen&) = delete;

private:
    Fabrik m_vorher;
};

// "Abgebrochen: ..." naming how many of the listed addresses were done and that the rest is unchanged.
QString abbruchText(qint64 erledigt, qint64 gesamt);
// Shows that notice when the run was cancelled; true then.
bool meldeAbbruch(const db::AlleZeilenErgebnis& e, qint64 gesamt);

} // namespace listenlauf
