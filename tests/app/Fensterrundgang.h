#pragma once
// A walk over every window the program registers: the main window shown on a file of 20 addresses,
// then each registered window opened as its command opens it.
#include "app/Registrierung.h"
#include "core/AdressBestand.h"
#include "core/AdressDatei.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/ui/MessageDlg.h"

#include <QStringList>
#include <QTest>

#include <exception>
#include <functional>

namespace rundgang {

// The main window of `f` active and shown on the file "Kunden" with 20 addresses.
inline void zeigeMitKunden(MainWindowFixture& f) {
    f.w->FormActivate();
    CreateAdressDatei("Kunden");
    AdressBestand{f.w->datenbanken().TdbDatabase5, f.w->datenbanken().TdbDatabase4}.fuelle("Kunden", 20);
    f.w->OpenAdressDatei("Kunden");
    f.w->showNormal();
}

// Every window class the program registers, once each.
inline QStringList registrierteFenster(Fensterregister& r) {
    QStringList klassen;
    auto verbindung =
        QObject::connect(&r, &Fensterregister::geaendert, [&](const QString& k) { klassen << k; });
    registriereAlleFenster(r);
    QObject::disconnect(verbindung);
    klassen.removeDuplicates();
    return klassen;
}

// The walk's frame: the main window shown on "Kunden" with messages answered, and every window
// registered until the frame ends (a failed check leaves no registration behind).
struct Rahmen {
    MainWindowFixture f;
    ui::testing::MessageScript msgs;
    Fensterregister& r = Fensterregister::instanz();
    QStringList klassen;
    Rahmen() {
        zeigeMitKunden(f);
        klassen = registrierteFenster(r);
    }
    ~Rahmen() {
        for (const QString& k : klassen)
            r.remove(k);
    }
    Rahmen(const Rahmen&) = delete;
    Rahmen& operator=(const Rahmen&) = delete;
    bool gezeigt() { return QTest::qWaitForWindowExposed(f.w.get()); }
};

// Opens each class on the file "Kunden"; `vorbereiten` may fill in more of the call. A window whose
// caller prepares tables first may refuse to open here: that is logged, not a failure.
inline void
oeffneAlle(Fensterregister& r, QWidget* owner, const QStringList& klassen,
           const std::function<void(const QString&, Fensterregister::Aufruf&)>& vorbereiten = {}) {
    for (const QString& k : klassen) {
        try {
            Fensterregister::Aufruf aufruf;
            aufruf.owner = owner;
            aufruf.datei = "Kunden";
            if (vorbereiten) vorbereiten(k, aufruf);
            r.zeige(k, aufruf);
        } catch (const std::exception& e) {
            qInfo("%s: %s", qPrintable(k), e.what());
        }
    }
}

} // namespace rundgang
