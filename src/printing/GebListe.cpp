// The print run of the birthday list window.
#include "core/Globfunk1.h"
#include "core/report/Catalogue.h"
#include "platform/db/Table.h"
#include "printing/Formulare.h"
#include "printing/PrintRun.h"
#include "printing/ZeigGebDaten1.h"

#include <QWidget>

void DruckGebListe(QWidget* fenster, db::DataSet& zeilen, db::Table& adressen, db::DataSet& eigene,
                   int optionswort, int projekttyp, const QString& datei) {
    printing::ListenQuelle quelle(zeilen);
    const QStringList spalten = formulare::eigeneSpalten(&eigene);
    // Every record and row is printed with the address it was built from.
    auto adresse = [&] {
        if (zeilen.active() && !zeilen.eof())
            LocateFeldwert(adressen, QStringLiteral("Lfdnr"),
                           QString::number(zeilen.fieldByName(QStringLiteral("ALfdnr")).asLargeInt()), false,
                           2);
    };
    printing::PrintRunSetup s;
    s.optionWord = optionswort;
    s.projectType = projekttyp;
    s.projectFile = datei;
    s.source = &quelle;
    s.countFirst = false;
    s.extensions = true;
    s.window = fenster;
    s.defineCatalogue = [&](int job) {
        DefineLLVariablen(spalten, job, projekttyp);
        DefineLLBarcodes(job);
        DefineLLFelder(spalten, job);
    };
    s.beforeRecord = adresse;
    s.beforeRow = adresse;
    s.repaint = [fenster] {
        if (fenster) fenster->repaint();
    };
    printing::runPrint(s);
}
