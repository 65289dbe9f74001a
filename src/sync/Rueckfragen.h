#pragma once
// The three change prompts of the merge (mode "via Dialog ändern"): text, date and amount. Each is
// captioned "Änderung im Feld " + the field's label and answers whether the user confirmed a value.
#include "sync/Abgleich.h"

#include <QDate>

class QWidget;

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
