#pragma once
// Long work reports here and asks whether the user cancelled; the window adapts it to a progress bar.
#include <QtGlobal>

class Fortschritt {
public:
    virtual ~Fortschritt() = default;
    // `getan` of `gesamt` units are done; gesamt 0 when unknown.
    virtual void schritt(qint64 getan, qint64 gesamt) = 0;
    virtual bool abgebrochen() = 0;
};
