/*
 * Starts the program: sets up the application, registers the windows, shows the main window and
 * runs the event loop, whose result becomes the exit code.
 */
#include "app/Registrierung.h"
#include "core/Anwendung.h"
#include "core/Fensterregister.h"
#include "mainwindow/Seite01.h"
#include "platform/db/StallLog.h"
#include "platform/ui/MessageDlg.h"

#include <exception>
#include <memory>

int main(int argc, char** argv) {
    Anwendung app(argc, argv);
    db::stall::startFromEnvironment();
    TSeite01::richteAnwendungEin();
    int ende = 0;
    try {
        registriereAlleFenster(Fensterregister::instanz());
        std::unique_ptr<TSeite01> fenster(new TSeite01());
        Seite01 = fenster.get();
        // The unique_ptr owns the window. Deletion on close would destroy it a second time and
        // leave programmEnde() below reading a dead object.
        Seite01->setAttribute(Qt::WA_DeleteOnClose, false);
        Seite01->show();
        ende = app.exec();
        // The data check may end the program with its own exit code.
        if (Seite01 && Seite01->programmEnde() >= 0) ende = Seite01->programmEnde();
    } catch (const std::exception& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Belvana wurde wegen eines unerwarteten Fehlers beendet. Starten "
                           "Sie das Programm erneut."),
            QString::fromLocal8Bit(e.what()), ui::MsgType::Error, ui::mbOk);
    } catch (...) {
        ui::MessageDlg(QString(), ui::MsgType::Error, ui::mbOk);
    }
    // Still 0 when an exception ended the start before exec returned.
    return ende;
}
