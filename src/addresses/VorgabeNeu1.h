#pragma once
// The editor of the defaults record a1vbn, from which new addresses start: the entry form's pages
// without customer number, picture and supplement row; its notes are columns of the record itself.
//
// The main window shows it modally (window register "TVorgabeNeu1") while an address file is open;
// afterwards Tag is 1 when the record was saved, -1 otherwise.
#include "addresses/Adressformular.h"

class Eingabehilfen;

class TVorgabeNeu1 : public Adressformular {
    Q_OBJECT
public:
    explicit TVorgabeNeu1(QWidget* owner = nullptr);

    void FormActivate() override;
    void BitBtnSpn1Click();
    void reject() override;

protected:
    QString ladeFehlerText() const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Eingabehilfen* m_hilfen;
};

extern TVorgabeNeu1* VorgabeNeu1;
