#pragma once
// Name and colour of one resource: "neue Daten" (Tag 0) draws the next free number and appends the
// resource; "Daten ändern" (Tag 1) changes the resource whose number it was given. Tag answers 1 when
// saved, -1 otherwise.
#include "core/Fensterregister.h"
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
namespace scheduler {
class ColorBox;
}

class TNewTerminRes1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNewTerminRes1(QWidget* owner = nullptr);

    // The opener: Aufruf.tag the mode, Aufruf.schluessel the resource to change.
    static int zeige(const Fensterregister::Aufruf& a);

    // The resource to change (Tag 1); after a save in Tag 0 the number it was given.
    void setNummer(qint64 nummer) { m_nummer = nummer; }
    qint64 nummer() const { return m_nummer; }

    QLineEdit* Edit1;                      // "Name/Bezeichnung"
    scheduler::ColorBox* cxColorComboBox1; // "Farbe"
    QPushButton* BtnSp1;                   // "&OK"
    QPushButton* BtnAbr1;                  // "&Abbruch"

    void BtnSp1Click();

protected:
    void done(int r) override;

private:
    void FormActivate() override;
    void nameNeu();
    bool speichern();
    int m_modus = 0;
    qint64 m_nummer = 0;
    bool m_gespeichert = false;
};

extern TNewTerminRes1* NewTerminRes1;
