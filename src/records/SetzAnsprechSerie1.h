#pragma once
// "Ansprechpartner": eight choices over the serial-letter and serial-e-mail flags of the contact
// persons, for the whole file or for the current address. Its opener hands the address file and the
// current address's link number; the dialog opens the table itself at each choice.
#include "core/report/RadioWahl.h"

class TSetzAnsprechSerie1 : public TRadioWahl {
    Q_OBJECT
public:
    // `datei` the address file, `adr1Lfdnr` the link number of the current address (0: none).
    TSetzAnsprechSerie1(const QString& datei, qint64 adr1Lfdnr, QWidget* owner = nullptr);

    // Writes the checked choice and says "...fertig..."; false (nothing written) when no item is
    // checked or the table cannot be opened.
    bool ApplyChoice();

private:
    QString m_datei;
    qint64 m_adr1Lfdnr = 0;
};

extern TSetzAnsprechSerie1* SetzAnsprechSerie1;
