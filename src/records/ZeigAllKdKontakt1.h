#pragma once
// "Kundenkontaktdaten": the contacts of the whole open file whose date lies in a range, in the order
// they were stored until the user sorts, with the current contact's text and address. From here a
// contact is changed (through the entry dialog TNewKontakt2) or deleted, and the list printed or
// previewed on a contact-list form: all listed contacts, or those of the current contact's address.
// The window reads its file and range from its opener and works on cursors of its own.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QDate>

class QLabel;
class QPlainTextEdit;
class QToolButton;
namespace grid {
class DataGrid;
}
namespace listen {
class Adressbereich;
struct Sortierung;
} // namespace listen

class TZeigAllKdKontakt1 : public ui::Form {
    Q_OBJECT
public:
    TZeigAllKdKontakt1(const QString& datei, const QDate& von, const QDate& bis, QWidget* owner = nullptr);
    ~TZeigAllKdKontakt1() override;

    QToolButton* AdvToolButton1; // Zurück
    QToolButton* AdvToolButton2; // Druckvorschau
    QToolButton* AdvToolButton3; // Drucken
    QToolButton* AdvToolButton5; // Kontakt bearbeiten
    QToolButton* AdvToolButton6; // aktuellen Kontak löschen
    grid::DataGrid* DBGrid1;
    QPlainTextEdit* DBMemo1;
    listen::Adressbereich* Shader1;
    QLabel* GradientLabel1;
    db::Query tblQTable1; // the list
    db::Query tblQDruck1; // the print's rows, sorted like the grid

    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton5Click();
    void AdvToolButton6Click();

    // The print's order: the grid's sort column, else its first column ascending.
    listen::Sortierung druckSortierung() const;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormActivate();
    void FormClose();
    bool OpenKontaktRange();
    void ShowKontaktAnzahl();
    void zeigeZeile();
    void drucken(int optionswort);
    bool hatZeilen();

    QString m_datei;
    QDate m_von, m_bis;
    bool m_aktiviert = false;
    bool m_geschlossen = false;
};
