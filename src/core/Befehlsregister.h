#pragma once
// Handlers of the main window's commands, by name. A command is a row of the main window's tables
// (caption, right, key, enable rule); a row that names a handler finds it here. Each subsystem library
// puts in the handlers of its own commands from its registriere<Folder>() function, which main()
// calls; a row whose handler nobody registered stays inactive.
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class Befehlskontext;

class Befehlsregister : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Befehlskontext&)>;

    // The program's register.
    static Befehlsregister& instanz();

    void add(const QString& name, Handler handler);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    // The handler registered under that name; empty when there is none.
    Handler handler(const QString& name) const;

signals:
    // A handler was added or removed.
    void geaendert(const QString& name);

private:
    QHash<QString, Handler> m_handler;
};
