#pragma once
// What the lists of named saved entries share (the pick dialogs THolFilter1 and THolSQL1, the list
// dialog TZeigFilter1): a read-only grid over the table a caller opened on a slot, sorted by the name
// column, with "&Löschen" (Entf) and "&Abbruch" (Esc). Delete asks first (default "Nein"); enabling
// follows the rows and puts the table on its first row. The window's opening steps run once, when
// it is first shown.
#include "platform/ui/Form.h"

#include <QStringList>

#include <initializer_list>

class QPushButton;
namespace db {
class Table;
}
namespace grid {
class DataGrid;
}

class Eintragsliste : public ui::Form {
    Q_OBJECT
public:
    grid::DataGrid* DBGrid1;
    QPushButton* BtnDel1;
    QPushButton* BtnAbr1;

    db::Table& tabelle() const { return m_tabelle; }

    // Counts the rows and switches the buttons by it; the table stands on its first row afterwards.
    virtual void UpdateButtons();
    void BtnDel1Click();

protected:
    // `loeschFrage`: the delete question.
    Eintragsliste(db::Table& tabelle, const QString& loeschFrage, QWidget* owner);

    // Field name and width of each grid column, the first the name the list is sorted by; asked when
    // the window is first shown, on the open table.
    virtual QList<QPair<QString, int>> spalten() const = 0;
    void FormActivate() override;
    // Space or a double click on a row: the pick dialogs take the row over (true); the list does
    // nothing and leaves Space to the buttons (false).
    virtual bool uebernehmen() { return false; }

    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;
    // Widgets whose keys act as the dialog's (Entf, Space, Esc).
    void beobachte(QWidget* w);
    // The row of buttons under the grid, and a widget between them (a memo), when given.
    void knoepfe(std::initializer_list<QWidget*> unten, QWidget* darueber = nullptr);

private:
    bool taste(QKeyEvent* e, bool imGrid);

    db::Table& m_tabelle;
    QString m_loeschFrage;
    QString m_alterIndex;
    bool m_indexGesetzt = false;

protected:
    // Enter on a button moves on too (else it presses the button).
    bool m_enterAufKnoepfenWeiter = false;
};

// The columns a list of saved entries shows of a table: Bezeichnung and Beschreibung (that one
// `breite` wide), or on the saved statements, which have neither, Bemerkung and Anweisung.
QList<QPair<QString, int>> eintragsSpalten(db::Table& t, int breite);
