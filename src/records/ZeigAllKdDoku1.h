#pragma once
// "Dokumentdaten": the document entries of the whole open file whose entry date lies in a range, the
// address of the current one below. From here a document is opened, its entry changed (through the
// entry dialog TNewDokument2) or deleted, and the list previewed with Einfg on a document-list form.
// The window reads its file and range from its opener and works on cursors of its own.
#include "records/Listenfenster.h"

#include <QDate>

class TZeigAllKdDoku1 : public listen::Listenfenster {
    Q_OBJECT
public:
    TZeigAllKdDoku1(const QString& datei, const QDate& von, const QDate& bis, QWidget* owner = nullptr);

    QToolButton* AdvToolButton1; // Zurück
    QToolButton* AdvToolButton2; // aktuelles Dokument anzeigen
    QToolButton* AdvToolButton3; // Drucken (hidden)
    QToolButton* AdvToolButton4; // Druckvorschau (hidden; Einfg)
    QToolButton* AdvToolButton5; // Datensatz bearbeiten
    QToolButton* AdvToolButton6; // Datensatz löschen
    QToolButton* AdvToolButton7; // Dokument (Alternative) anzeigen (hidden)
    listen::Adressbereich* AdvPanel3;

    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton4Click();
    void AdvToolButton5Click();
    void AdvToolButton6Click();
    void AdvToolButton7Click();

    // The print's order: the grid's sort column, else its first column ascending.
    listen::Sortierung druckSortierung() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool ladeListe() override;
    void zeigeZeile() override;

private:
    void drucken(int optionswort);
    bool hatEintrag();

    QDate m_von, m_bis;
};
