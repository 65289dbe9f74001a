#pragma once
// "doppelte Adressen": the duplicate scan over the open address file. "&Suchen starten" reads the file
// once (progress with "Abbrechen"); each pass then shows the next group of addresses that agree in the
// chosen fields. A group's addresses can be deleted (with every dependent row) or changed, and the scan
// goes on from where it stood.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "search/DublettenSuche.h"

class QLineEdit;
class QProgressBar;
class QToolButton;
namespace db {
class Error;
}
namespace grid {
class DataGrid;
class Navigator;
} // namespace grid

class TDubletteAnzeige1 : public ui::Form {
    Q_OBJECT
public:
    // The scan over `datei` compares `felder`.
    TDubletteAnzeige1(QWidget* owner, const QString& datei, const dubletten::Auswahl& felder);
    ~TDubletteAnzeige1() override;

    QToolButton* SpBtnDel1;      // "&Löschen"
    QToolButton* SpBtnSearch1;   // "&Suchen starten"
    QToolButton* SpBtnSearchW1;  // "&Weitersuchen"
    QToolButton* SpBtnSuchAbr1;  // "&Abbuch"
    QToolButton* SpBtnEdit1;     // "Ändern"
    QToolButton* AdvToolButton1; // "Zurück"
    QLineEdit* Edit1;            // the scan position
    grid::Navigator* DBNavigator1;
    grid::DataGrid* DBGrid1;
    QProgressBar* ProgressBar1;

    db::Query tblQDoppel1; // the group shown, read by key

    void FormActivate() override;
    void SpBtnSearch1Click();
    void SpBtnSearchW1Click();
    void SpBtnSuchAbr1Click();
    void SpBtnDel1Click();
    void SpBtnEdit1Click();

    const dubletten::Suchlauf& suchlauf() const { return m_lauf; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ShowIdleButtons();
    void ShowGroupButtons();
    // The group at the scan's position, read again by key.
    void zeigeGruppe();
    // The end of the file: the message, the bar and counter put away.
    void ende(bool zaehlerAus);
    // A failure of a pass or of the reading: the message, the engine's text in its details; idle.
    void fehler(const db::Error& e);
    // Space, Del and Ctrl+A act as their buttons, while those are enabled; true when the key was one of them.
    bool tasteAlsKnopf(QKeyEvent* e);

    QString m_datei;
    dubletten::Auswahl m_felder;
    dubletten::Suchlauf m_lauf;
    dubletten::Anmeldung m_anmeldung;
};
