#pragma once
// Windows of the subsystems, by class name. Each subsystem library puts its windows in from its
// registriere<Folder>() function, which main() calls; the main window opens them by class name and
// includes no subsystem header. A command whose window is not registered stays inactive.
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

class Fensterregister : public QObject {
    Q_OBJECT
public:
    // What the caller hands the window: owner, caption (empty: the window's own) and Tag (its mode).
    struct Aufruf {
        QWidget* owner = nullptr;
        QString caption;
        int tag = 0;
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
        return zeige(klasse, Aufruf{owner, caption, tag});
    }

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
