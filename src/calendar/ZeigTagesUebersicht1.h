#pragma once
// "Tagesübersicht": the rows the day overview gathered into the work table TgUeSicht, in the order
// they were gathered, each row coloured by its kind with the colours of the appointment settings (read
// again at every paint), the current row's note below. P prints and V previews the rows on a list form
// of kind 12.
#include "calendar/Tagesuebersicht.h"
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

#include <QDate>

class QLabel;
class QTextEdit;
class QToolButton;
namespace grid {
class DataGrid;
}
namespace printing {
enum class PrintRunResult;
}

class TZeigTagesUebersicht1 : public ui::Form {
    Q_OBJECT
public:
    // `tag`: the day shown (Tagesuebersicht_Datum); `datei`: the open address file (its own column names
    // for the form's catalogue).
    TZeigTagesUebersicht1(const QDate& tag, const QString& datei, QWidget* owner = nullptr);
    ~TZeigTagesUebersicht1() override;

    QToolButton* SBtnEnde1;
    QToolButton* SpeedButton3; // Drucken (P)
    QToolButton* SpeedButton4; // Druckvorschau (V)
    grid::DataGrid* DBGrid1;
    QTextEdit* DBRichEdit1;
    QLabel* GradientLabel2;
    db::Table tblDatei3; // TgUeSicht

    // Opens the work table; "...kann Datei für Tagesübersicht nicht öffnen..." and false when it cannot.
    bool OpenTagesUebersicht();
    void ShowRecordCount();
    void SpeedButton3Click();
    void SpeedButton4Click();
    // The form of kind 12, after the right (33 print, 34 preview); empty when refused or none chosen.
    QString ChoosePrintTemplate(int optionswort);
    printing::PrintRunResult PrintOverview(int optionswort, int projekttyp, const QString& datei);

    // The background of row `zeile` by its kind.
    QColor zeilenfarbe(int zeile) const;

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void FormClose();
    void zeigeNotiz();
    void druckeOderZeige(int optionswort);

    QDate m_tag;
    QString m_datei;
    tagesuebersicht::Farben m_farben;
    bool m_geschlossen = false;
};
