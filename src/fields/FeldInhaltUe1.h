#pragma once
// "Feldinhalt ersetzen": asks for one hit of a replace run whether its value is written. Tag answers 0
// (leave it), 1 (write it) or 2 (write it and every later hit without asking). The grid shows the
// address of the hit.
#include "platform/ui/Form.h"

#include <QHash>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace db {
class DataSet;
}

class TFeldInhaltUe1 : public ui::Form {
    Q_OBJECT
public:
    explicit TFeldInhaltUe1(QWidget* owner = nullptr);

    QTableWidget* DBGrid1;
    QLineEdit* AdvEdit1; // "Feld"
    QLineEdit* AdvEdit2; // "alter Feldinhalt"
    QLineEdit* AdvEdit3; // "neuer Feldinhalt"
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;
    QPushButton* cxButton1;

    // The grid's columns: the field each shows and its title.
    struct Spalte {
        QString feld;
        QString titel;
    };
    static const QList<Spalte>& spalten();
    // The values the grid shows for an address row (a field the row lacks: empty).
    static QHash<QString, QString> werte(db::DataSet& adresse);

    // Fills the three edits and the grid's row (no address: an empty row).
    void zeige(const QString& spalte, const QString& suche, const QString& wert,
               const QHash<QString, QString>& adresse);

protected:
    void FormActivate() override;
};
