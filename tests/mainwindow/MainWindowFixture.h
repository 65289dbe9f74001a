#pragma once
// A program folder and a working folder in a temporary directory, and a main window on them.
#include "basis/Installation.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Ordnerende.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "platform/report/Job.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// Windows of other subsystems, replaced for one test: in the window register while this lives.
struct Attrappen {
    QStringList klassen;
    Attrappen& add(const QString& klasse, std::function<int(const Fensterregister::Aufruf&)> oeffner) {
        Fensterregister::instanz().addOeffner(klasse, std::move(oeffner));
        klassen << klasse;
        return *this;
    }
    ~Attrappen() {
        for (const QString& k : klassen)
            Fensterregister::instanz().remove(k);
    }
};

struct MainWindowFixture {
    QTemporaryDir tmp;
    QString vorher = QDir::currentPath();
    QByteArray configVorher = qgetenv("XDG_CONFIG_HOME");
    std::unique_ptr<TSeite01> w;

    MainWindowFixture() {
        QDir(tmp.path()).mkpath("prog");
        QDir(tmp.path()).mkpath("work");
        installation::setProgramDir(path("prog"));
        // The installation folder (belvana.ini, BVNDaten1.tdbd) lies in the temporary directory too.
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        QDir::setCurrent(path("work"));
        DruckJob = 0;
        DateiOffen = false;
        neuesFenster();
    }
    ~MainWindowFixture() {
        if (w) w->FormClose();
        w.reset();
        QDir::setCurrent(vorher);
        // The installation folder is where the program was before (Qt's own settings never follow
        // XDG_CONFIG_HOME in a test: Qteinstellungen.cpp).
        if (configVorher.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configVorher);
        ordnerEntfernen(tmp);
    }
    QString path(const QString& rel) const { return QDir(tmp.path()).filePath(rel); }
    void neuesFenster() {
        if (w) w->FormClose();
        w = std::make_unique<TSeite01>();
        Seite01 = w.get();
    }
    // Writes one field of the workstation settings (first row of a1stamm2).
    static void setStamm2(const QString& field, const QVariant& value) {
        db::Table& t = DM1->tblStamm2;
        t.first();
        t.edit();
        t.fieldByName(field).setValue(value);
        t.post();
    }
};
