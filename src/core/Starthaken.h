#pragma once
// The start opens the databases of the data folders only after the libraries have had their say: what
// a killed restore or database copy left is finished or undone first, and databases the first start
// must create are there. A library puts its step in here, under a name, when it registers (the
// exchange library: "Sicherung"); the start runs them all. A step that writes into the data folders
// runs after the folder's files were held against the program's catalogue, and only when they passed.
#include <QList>
#include <QString>
#include <QStringList>

class Starthaken {
public:
    // Runs before the first database of the data folders opens. Throws db::Error (already shown to
    // the user) when the start must not go on.
    using Schritt = void (*)(const QString& lpDaten, const QString& npDaten);
    // When a step runs: before any database of the data folders opens, or once their files were found
    // to be the program's (before the first of them is written).
    enum class Zeitpunkt { VorDenDatenbanken, NachDerPruefung };

    // The program's register.
    static Starthaken& instanz();

    // Adds `schritt` under `name`. The steps run by `rang`, the smaller first, steps of one rank by
    // name. The same step under its name again changes nothing (a library may register twice); another
    // step under a name already taken throws std::logic_error naming it, and the first one stays.
    void add(const QString& name, Schritt schritt, int rang = 0,
             Zeitpunkt wann = Zeitpunkt::VorDenDatenbanken);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    // The names in the order their steps run.
    QStringList namen() const;

    // Run the steps of their time in order; one that throws stops the start, the steps after it do
    // not run.
    void vorDenDatenbanken(const QString& lpDaten, const QString& npDaten) const;
    void nachDerPruefung(const QString& lpDaten, const QString& npDaten) const;

private:
    struct Eintrag {
        QString name;
        int rang;
        Schritt schritt;
        Zeitpunkt wann;
    };
    void ausfuehren(Zeitpunkt wann, const QString& lpDaten, const QString& npDaten) const;
    QList<Eintrag> m_eintraege; // in the order they run
};
