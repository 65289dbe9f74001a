#pragma once
// The three change prompts of the merge (mode "via Dialog ändern"): text, date and amount. Each is
// captioned "Änderung im Feld " + the field's label and answers whether the user confirmed a value.
#include "platform/ui/Form.h"
#include "sync/Abgleich.h"

#include <QDate>

class QLineEdit;
class QPushButton;
class QToolButton;

class TDagAenderDialog1 : public ui::Form {
    Q_OBJECT
public:
    TDagAenderDialog1(const QString& quelle, const QString& ziel, QWidget* owner = nullptr);
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3;
    QPushButton *BtnOk1, *BtnAbr1;
    QString NeuerText;
    void NeuenInhaltUebernehmen();

protected:
    void showEvent(QShowEvent* e) override;
};

class TDagDatumDialog1 : public ui::Form {
    Q_OBJECT
public:
    TDagDatumDialog1(const QDate& quelle, const QDate& ziel, QWidget* owner = nullptr);
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3;
    QToolButton* SpeedButton1;
    QPushButton *BtnOk1, *BtnAbr1;
    QDate NeuesDatum;
    void BtnOk1Click();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
};

class TDagFADialog1 : public ui::Form {
    Q_OBJECT
public:
    TDagFADialog1(double quelle, double ziel, QWidget* owner = nullptr);
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3;
    QPushButton *BtnOk1, *BtnAbr1;
    double NeuerUmsatz = 0;
    void BtnOk1Click();

protected:
    void showEvent(QShowEvent* e) override;
};

// The merge's questions as these prompts, over `owner`.
class DialogRueckfragen : public abgleich::Rueckfragen {
public:
    explicit DialogRueckfragen(QWidget* owner) : m_owner(owner) {}
    bool text(const QString& titel, const QString& quelle, const QString& ziel, QString& neu) override;
    bool datum(const QString& titel, const QDate& quelle, const QDate& ziel, QDate& neu) override;
    bool betrag(const QString& titel, double quelle, double ziel, double& neu) override;

private:
    QWidget* m_owner;
};

// Dates and amounts as the prompts show and read them (German form); an empty date is empty text.
QString datumText(const QDate& d);
QDate datumAusText(const QString& text);
QString betragText(double v);
bool betragAusText(const QString& text, double& v);
