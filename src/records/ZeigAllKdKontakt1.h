#pragma once
// "Kundenkontaktdaten": the contacts of the whole open file whose date lies in a range, in the order
// they were stored until the user sorts, with the current contact's text and address. From here a
// contact is changed (through the entry dialog TNewKontakt2) or deleted, and the list printed or
// previewed on a contact-list form: all listed contacts, or those of the current contact's address.
// The window reads its file and range from its opener and works on cursors of its own.
#include "records/Listenfenster.h"

#include <QDate>

class TZeigAllKdKontakt1 : public listen::Listenfenster {
    Q_OBJECT
public:
    TZeigAllKdKontakt1(const QString& datei, const QDate& von, const QDate& bis, QWidget* owner = nullptr);

    QToolButton* AdvToolButton1; // Zurück
    QToolButton* AdvToolButton2; // Druckvorschau
    QToolButton* AdvToolButton3; // Drucken
    QToolButton* AdvToolButton5; // Kontakt bearbeiten
    QToolButton* AdvToolButton6; // aktuellen Kontak löschen
    QPlainTextEdit* DBMemo1;
    listen::Adressbereich* Shader1;

    void AdvToolButton2Click();
    void AdvToolButton3Click();
    void AdvToolButton5Click();
    void AdvToolButton6Click();

    // The print's order: the grid's sort column, else its first column ascending.
    listen::Sortierung druckSortierung() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool ladeListe() override;
    void zeigeZeile() override;

private:
    void drucken(int optionswort);

    QDate m_von, m_bis;
};
