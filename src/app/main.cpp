#include "mainwindow/Seite01.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kalvors Belvana"));
    app.setApplicationDisplayName(QStringLiteral("Kalvors Belvana"));
    int ende = 0;
    try {
        Seite01 = new TSeite01();
        Seite01->setAttribute(Qt::WA_DeleteOnClose, false);
        Seite01->show();
        ende = app.exec();
        // The data check may end the program with its own exit code.
        if (Seite01 && Seite01->programmEnde() >= 0) ende = Seite01->programmEnde();
        delete Seite01;
    } catch (const std::exception& e) {
        ui::MessageDlg(QString::fromLocal8Bit(e.what()), ui::MsgType::Error, ui::mbOk);
    } catch (...) {
        ui::MessageDlg(QString(), ui::MsgType::Error, ui::mbOk);
    }
    return ende;
}
