#pragma once
// Sees whether a key reached the object it watches while the work still ran (`laeuft`): the work's wait
// must hold the user's input back until the work ends.
#include <QEvent>
#include <QObject>

#include <atomic>

class Tastenzeuge : public QObject {
public:
    explicit Tastenzeuge(QObject* beobachtet) { beobachtet->installEventFilter(this); }

    std::atomic<bool> laeuft{true};
    bool waehrend = false; // a key arrived while `laeuft`

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && laeuft) waehrend = true;
        return false;
    }
};
