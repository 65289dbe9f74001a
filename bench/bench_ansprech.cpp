// Contact persons and the contact log on a large file, against plain sqlite3:
//   bench_ansprech [contacts]   (default 20,000)
#include "AnsprechKontaktDruck.h"
#include "BenchFenster.h"
#include "platform/ui/MessageDlg.h"
#include "records/Registrierung.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int kontakte = argc > 1 ? atoi(argv[1]) : 20000;
    QTemporaryDir tmp;
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(tmp.path(), false);
    meldungen.clear();
    registriereRecords(Fensterregister::instanz());
    bench::kontaktDruck(*w, QStringLiteral("Kontaktlog"), kontakte, 5000);
    if (!meldungen.texts().isEmpty()) qFatal("messages: %s", qPrintable(meldungen.texts().join(" | ")));
    w->FormClose();
    return 0;
}
