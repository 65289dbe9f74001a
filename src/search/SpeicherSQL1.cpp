/*
 * Reuses the filter name dialog for SQL statements by handing it other texts and the column
 * Bemerkung. The description box is only hidden, and FormActivate of the base still empties it, so
 * beschreibung() gives an empty text.
 */
#include "search/SpeicherSQL1.h"

#include <QLabel>
#include <QLineEdit>

TSpeicherSQL1::TSpeicherSQL1(db::Table& tabelle, QWidget* owner)
    : TSpeicherFilter1(tabelle,
                       {QStringLiteral("Bemerkung"), QStringLiteral("SQL-Anweisung: "),
                        QStringLiteral(" ist schon vorhanden."), false,
                        QStringLiteral("zur Zeit sind keine SQL-Anweisungen gespeichert."),
                        QStringLiteral("gespeicherte SQL-Anweisungen")},
                       owner) {
    setObjectName(QStringLiteral("SpeicherSQL1"));
    setWindowTitle(QStringLiteral("SQL-Anweisung speichern"));
    Label1->setText(QStringLiteral("Name der SQL- Anweisung"));
    AdvEdit1->setMaxLength(120);
    Label2->hide();
    AdvEdit2->hide();
}
