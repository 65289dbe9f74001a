#include "core/Anwendung.h"

#include "core/Befehlsschutz.h"

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    std::exception_ptr fehler;
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        fehler = std::current_exception();
    }
    schutz::meldeFehler(QString(), fehler);
    return false;
}
