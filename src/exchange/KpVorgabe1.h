#pragma once
// "Kopiervorgabe": which fields a copied address takes over, one box per flag of a1kovg1. The own
// columns' boxes carry their current names. Only "&OK" stores the boxes; "&Abbruch", Esc and the
// close box leave the preset as it was.
#include "platform/ui/Form.h"

#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

class TKpVorgabe1 : public ui::Form {
    Q_OBJECT
public:
    // `datei`: the open address file, whose own column names the boxes 50 to 73 show.
    explicit TKpVorgabe1(const QString& datei, QWidget* owner = nullptr);

    QLabel* Label1;
    QList<QCheckBox*> CheckBoxen; // CheckBox1 ... CheckBox73
    QWidget* Panel1;
    QPushButton* BtnMarkAll1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;
    QPushButton* BtnMarkBack1;

private:
    void FormShow() override;
    void EigeneFeldnamenZeigen();
    void KopiervorgabeLaden();
    void KopiervorgabeSpeichern();
    void AlleMarkieren(bool an);
    void BtnSp1Click();
    QString m_datei;
};
