/*
 * Asks which contact-person flag to set or clear, then applies the answer to the table that
 * belongs to an address file. The OK button runs ApplyChoice, which turns the checked radio index
 * into a flag, a value and a scope, opens the table and lets ansprechserie::setze walk its rows.
 * The dialog is accepted only when that walk ran to its end; a failed opening rejects it, and the
 * other failures leave it open for another try.
 */
#include "records/SetzAnsprechSerie1.h"

#include "core/DbFehler.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"
#include "records/AnsprechSerie.h"

#include <QGroupBox>
#include <QProgressDialog>
#include <QPushButton>

TSetzAnsprechSerie1* SetzAnsprechSerie1 = nullptr;

namespace {

// The position of a text is the index handed to ansprechserie::wahl, so reordering the list would
// change what each button does.
const QStringList& punkte() {
    static const QStringList p{
        QStringLiteral("alle Serienbrief setzen"),    QStringLiteral("alle Serien-eMail setzen"),
        QStringLiteral("alle Serienbrief zuürck"),    QStringLiteral("alle Serien-eMail zurück"),
        QStringLiteral("aktuell Serienbrief setzen"), QStringLiteral("aktuell Serien-eMail setzen"),
        QStringLiteral("aktuell Serienbrief zurück"), QStringLiteral("aktuell Serien-eMail zurück"),
    };
    return p;
}

} // namespace

TSetzAnsprechSerie1::TSetzAnsprechSerie1(const QString& datei, qint64 adr1Lfdnr, QWidget* owner)
    : TRadioWahl(owner, "SetzAnsprechSerie1", QStringLiteral("Ansprechpartner"), punkte(), 2, 0, true, 460),
      m_datei(datei), m_adr1Lfdnr(adr1Lfdnr) {
    RadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    // "&OK" writes first; the dialog closes with OK only once the flags are written.
    disconnect(BtnOk1, &QPushButton::clicked, nullptr, nullptr);
    connect(BtnOk1, &QPushButton::clicked, this, [this] {
        if (ApplyChoice()) accept();
    });
}

bool TSetzAnsprechSerie1::ApplyChoice() {
    const int index = itemIndex();
    if (index < 0 || index > 7) return false;
    const ansprechserie::Wahl w = ansprechserie::wahl(index);
    // For a file named "adr" this gives "adras"; an empty file name would leave just "as", which
    // the isEmpty test below keeps from being opened.
    const QString name = m_datei + QStringLiteral("as");
    db::Table tblTable1;
    bool offen = false;
    try {
        db::Database* d = db::Database::byAlias(QStringLiteral("NEBENDAT"));
        if (d && d->isOpen() && !m_datei.isEmpty() && d->tableExists(name)) {
            tblTable1.setDatabaseName(QStringLiteral("NEBENDAT"));
            tblTable1.setTableName(name);
            tblTable1.open();
            offen = true;
        }
    } catch (const db::Error&) {
        offen = false;
    }
    // reject closes the dialog here, and the false result keeps the OK handler from accepting it
    // afterwards.
    if (!offen) {
        ui::MessageDlg(QStringLiteral("Datei ") + name + QStringLiteral(" konnte nicht geöffnet werden.\n"),
                       ui::MsgType::Information, ui::mbOk);
        reject();
        return false;
    }
    // The current address's rows need its link number: without one nothing is written.
    if (w.nurAdresse && m_adr1Lfdnr < 1) {
        ui::MessageDlg(QStringLiteral("Es ist keine aktuelle Adresse gewählt; es wurde nichts geändert."),
                       ui::MsgType::Information, ui::mbOk);
        return false;
    }
    db::WalkResult e;
    // The hourglass and the progress dialog live inside the try block, so both are gone before one
    // of the messages below appears.
    try {
        ui::HourglassGuard sanduhr;
        ui::ProgressDialog fortschritt(this, QStringLiteral("Ansprechpartner werden geändert"));
        // An address number of 0 stands for the whole file; the test above has ruled it out for
        // the current-address choices.
        e = ansprechserie::setze(tblTable1, w.flag, w.wert, w.nurAdresse ? m_adr1Lfdnr : 0, &fortschritt);
    } catch (const db::Error& e) {
        zeigeDbFehler(
            e, QStringLiteral("Die Ansprechpartner in %1 konnten nicht alle geändert werden.").arg(name));
        return false;
    }
    tblTable1.close();
    if (e.cancelled) {
        ui::MessageDlg(QStringLiteral("Abgebrochen: Die Ansprechpartner wurden nur zum Teil geändert."),
                       ui::MsgType::Information, ui::mbOk);
        return false;
    }
    ui::MessageDlg(QStringLiteral("...fertig..."), ui::MsgType::Information, ui::mbOk);
    return true;
}
