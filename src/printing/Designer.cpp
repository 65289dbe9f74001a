/*
 * Turns the print centre's arguments into a DesignerSetup and runs the designer with it. Both
 * entry points share one function and differ only in `neu`, which decides about the extension
 * modules and the kind of failure message together.
 */
#include "printing/Designer.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "core/report/Catalogue.h"
#include "printing/Druckwerte.h"
#include "printing/PrintRun.h"

namespace formulare {

namespace {

void designer(int modus, int projekttyp, int art, const QString& dateiname, QWidget* fenster, bool neu) {
    printing::DesignerSetup s;
    s.mode = modus;
    s.projectType = projekttyp;
    s.projectFile = dateiname;
    s.extensions = !neu;
    s.startFailureAsError = !neu;
    s.window = fenster;
    s.prohibitedActions = {524, 519, 515};
    s.defineCatalogue = [art, projekttyp](int job) {
        // This kind gets the salutation variables alone, without address variables, barcodes or
        // fields.
        if (art == 21) {
            DefineLLAnredeVariablen(job);
            return;
        }
        // With the address table closed the list stays empty and the catalogue is defined without
        // own columns. Fields are added for project type 2 only.
        const QStringList eigene =
            DM1 && DM1->tblAdresse1.active() ? printing::eigeneSpalten(DM1->tblAdresse1) : QStringList();
        DefineLLVariablen(eigene, job, projekttyp);
        DefineLLBarcodes(job);
        if (projekttyp == 2) DefineLLFelder(eigene, job);
    };
    printing::runDesigner(s);
}

} // namespace

void DesignerAufrufen(int modus, int projekttyp, int art, const QString& dateiname, QWidget* fenster) {
    designer(modus, projekttyp, art, dateiname, fenster, false);
}

void DesignerNeuesFormular(int modus, int projekttyp, int art, const QString& dateiname, QWidget* fenster) {
    designer(modus, projekttyp, art, dateiname, fenster, true);
}

} // namespace formulare
