#pragma once
// "Dokumentdaten": the document entries of the whole open file whose entry date lies in a range, the
// address of the current one below. From here a document is opened, its entry changed (through the
// entry dialog TNewDokument2) or deleted, and the list previewed with Einfg on a document-list form.
// The window reads its file and range from its opener and works on cursors of its own.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QDate>

class QLabel;
class QToolButton;
namespace grid {
class DataGrid;
}
namespace listen {
class Adressbereich;
struct Sortierung;
} // namespace listen

class TZeigAllKdDoku1 : public ui::Form {
    Q_OBJECT
public:
    TZeigAllKdDoku1(const QString& datei, const QDate& von, const QDate& bis, QWidget* owner = nullptr);
    ~TZeigAllKdDoku1() override;

    QToolButton* AdvToolButton1; // Zurück
    QToolButton* AdvToolButton2; // aktuelles Dokument anzeigen
    QToolButton* AdvToolButton3; // Drucken (hidden)
    QToolButton* AdvToolButton4; // Druckvorschau (hidden; Einfg)
    QToolButton* AdvToolButton5; // Datensatz bearbeiten
    QToolButton* AdvToolButton6; // Datensatz löschen
    QToolButton* AdvToolButton7; // Dokument (Alternative) anzeigen (hidden)
    grid::DataGrid* DBGrid1;
    listen::Adressbereich* AdvPanel3;
    QLabel* GradientLabel1;
    db::Query tblQTable1; // the list
    db::Query tblQDruck1; // the print's rows, sorted like the grid

    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton4Click();
    void AdvToolButton5Click();
    void AdvToolButton6Click();
    void AdvToolButton7Click();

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
    bool OpenDokumentRange();
    void ShowDokumentAnzahl();
    void zeigeAdresse();
    void drucken(int optionswort);
    bool hatZeilen();

    QString m_datei;
    QDate m_von, m_bis;
    bool m_aktiviert = false;
    bool m_geschlossen = false;
};
