#pragma once
// Windows of the subsystems, by class name. Each subsystem library puts its windows in from its
// registriere<Folder>() function, which main() calls; the main window opens them by class name and
// includes no subsystem header. A command whose window is not registered stays inactive.
//
// What a window needs travels in the Aufruf, never in globals: the caller fills it, the window's
// opener in its subsystem's Registrierung.cpp opens and positions its own tables from it, shows the
// window and closes what it opened. The secondary-address list (addresses/Registrierung.cpp):
//
//   r.addOeffner(QStringLiteral("TAdrNebenAdr1"), [](const Fensterregister::Aufruf& a) {
//       db::Table tabelle;                         // its own cursor: the table must be there
//       if (!OpenTabelle(tabelle, QStringLiteral("NEBENDAT"), a.datei + QStringLiteral("Nn"))) return 0;
//       tabelle.close();
//       return Fensterregister::zeigeModal(new TAdrNebenAdr1(a.datei, a.lfdnr, a.adr1Lfdnr, a.owner), a);
//   });
//
// and its caller (addresses/Adressbefehle.cpp):
//
//   Fensterregister::Aufruf aufruf;
//   aufruf.owner = k.owner();
//   aufruf.datei = datei;
//   aufruf.lfdnr = lfdnr;
//   aufruf.adr1Lfdnr = nummer;
//   Fensterregister::instanz().zeige(QStringLiteral("TAdrNebenAdr1"), aufruf);
//
// A window that needs nothing beyond its owner may stay a plain factory (add).
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDialog;
class QWidget;

class Fensterregister : public QObject {
    Q_OBJECT
public:
    // What the caller hands the window. Fields a window does not need stay at their defaults.
    struct Aufruf {
        QWidget* owner = nullptr;
        QString caption;        // empty: the window's own
        int tag = 0;            // the window's mode (its Tag)
        QString datei;          // the open address file's name; empty when none is open
        qint64 lfdnr = -1;      // key (Lfdnr) of the address in that file; -1: none
        qint64 adr1Lfdnr = 0;   // its link number (Adr1Lfdnr) to the dependent tables; 0: none
        qint64 schluessel = -1; // key of a record in the window's own table; -1: none
        QString pfad;           // a file the window shows (a picture); empty: none
        QString tabelle;        // the table of the settings database a pick list shows; empty: as opened
        QDate von, bis;         // the date range a list window shows; invalid: none
        double betrag = 0;      // an amount the window shows (the sales views' total)
        QVariantMap werte;      // values its controls start with, by name (an appointment's reason, date)
    };
    // Builds the window; it is shown modally, its Tag read back, and freed.
    using Fabrik = std::function<QDialog*(QWidget* owner)>;
    // Shows a window in its own way and answers its Tag (windows shown otherwise, test doubles).
    using Oeffner = std::function<int(const Aufruf&)>;

    // The program's register.
    static Fensterregister& instanz();

    void add(const QString& klasse, Fabrik fabrik);
    void addOeffner(const QString& klasse, Oeffner oeffner);
    void remove(const QString& klasse);
    bool contains(const QString& klasse) const;

    // Shows the window of that class modally and answers its Tag (a window without one: its
    // result); -1 when the class is not registered.
    int zeige(const QString& klasse, const Aufruf& aufruf) const;
    int zeige(const QString& klasse, QWidget* owner, const QString& caption = QString(), int tag = 0) const {
        Aufruf a;
        a.owner = owner;
        a.caption = caption;
        a.tag = tag;
        return zeige(klasse, a);
    }

    // For openers: shows `fenster` modally with the Aufruf's caption and Tag, frees it and answers its
    // Tag (a window without one: its result), as a plain factory's window is shown.
    static int zeigeModal(QDialog* fenster, const Aufruf& aufruf);

signals:
    // A class was added or removed.
    void geaendert(const QString& klasse);

private:
    struct Eintrag {
        Fabrik fabrik;
        Oeffner oeffner;
    };
    QHash<QString, Eintrag> m_eintraege;
};
