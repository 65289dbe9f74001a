#pragma once
// What every command over all listed addresses shares: its progress box with "Abbrechen" (tests put a
// recording double in its place) and the notice after a cancelled run.
#include "platform/db/BatchLoop.h"
#include "platform/db/Progress.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace listenlauf {

using Fabrik = std::function<std::unique_ptr<db::Progress>(QWidget* owner, const QString& text)>;

// The progress of one run: a ui::ProgressDialog unless a test set another maker.
std::unique_ptr<db::Progress> fortschritt(QWidget* owner, const QString& text);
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
bool meldeAbbruch(const db::WalkResult& e, qint64 gesamt);

} // namespace listenlauf
