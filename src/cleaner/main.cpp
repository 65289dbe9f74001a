// Vennor: deletes the scratch files of the local data folder and empties the network log-in table.
// Started by hand, while no workstation runs Belvana.
#include "cleaner/Form1.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/StripStyle.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vennor"));
    ui::setEnterMovesNext(true);
    ui::installStripStyle();
    TForm1 fenster;
    // The window is the program: closed by Start, Esc or its close box, the program ends.
    QObject::connect(&fenster, &QDialog::finished, &app, &QCoreApplication::quit);
    fenster.show();
    app.exec();
    return 0;
}
