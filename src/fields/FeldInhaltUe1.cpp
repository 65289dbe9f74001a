#include "fields/FeldInhaltUe1.h"

#include "platform/db/DataSet.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* feld(const char* name, QWidget* owner, bool tabStop) {
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    if (!tabStop) {
        e->setFocusPolicy(Qt::ClickFocus);
        e->setReadOnly(true);
    }
    return e;
}

} // namespace

const QList<TFeldInhaltUe1::Spalte>& TFeldInhaltUe1::spalten() {
    // "Straße" is the column Strasse of the table.
    static const QList<Spalte> l{{"Firma1", "Firma 1"},
                                 {"Firma2", "Firma 2"},
                                 {"Branche", "Branche"},
                                 {"Abteilung", "Abteilung"},
                                 {"Anrede", "Anrede"},
                                 {"Vorname", "Vorname"},
                                 {"Name", "Name"},
                                 {"BAnrede", "Briefanrede"},
                                 {"Land", "Land"},
                                 {"BLand", "Bundesland"},
                                 {"Plz", "Plz"},
                                 {"Ort", "Ort"},
                                 {"Strasse", "Straße"},
                                 {"Postfach", "Postfach"},
                                 {"PlzP", "Postfach-Plz"},
                                 {"SuchwertA", "Suchwert A"},
                                 {"SuchwertB", "Suchwert B"},
                                 {"Gruppe", "Gruppe"},
                                 {"KdNr", "Kundennr."},
                                 {"Fon1", "Fon 1"},
                                 {"Fon2", "Fon 2"},
                                 {"Fax1", "Fax 1"},
                                 {"Fax2", "Fax 2"},
                                 {"Mobil1", "Mobil 1"},
                                 {"Mobil2", "Mobil 2"},
                                 {"EMail1", "eMail 1"},
                                 {"EMail2", "eMail 2"},
                                 {"Internet1", "Internet 1"},
                                 {"Internet2", "Internet 2"},
                                 {"AnsprechP", "Ansprechpartner"},
                                 {"Beruf", "Beruf"},
                                 {"Position", "Position"},
                                 {"AFonG", "Fon (ge.)"},
                                 {"AFonP", "Fon (pr.)"},
                                 {"AFaxG", "Fax (ge.)"},
                                 {"AFaxP", "Fax (pr.)"},
                                 {"AMobil", "Mobil"},
                                 {"EMailG", "eMail (ge.)"},
                                 {"EMailP", "eMail (pr.)"},
                                 {"GebDat", "Geburtsdatum"},
                                 {"Bank", "Bank"},
                                 {"Blz", "Blz"},
                                 {"KtNr", "KtNr"},
                                 {"IBAN", "IBAN"},
                                 {"BIC", "BIC"},
                                 {"UstID1", "UstID1"},
                                 {"UstID2", "UstID2"},
                                 {"Kreditkarte", "Kreditkarte"},
                                 {"KartenNr", "Kartennr."},
                                 {"GueltigBis", "gültig bis"},
                                 {"Zahlungsbed", "Zahlungsbed."},
                                 {"Umsatz", "Umsatz"},
                                 {"LUmsatz", "letzter Umsatz"},
                                 {"SEMail", "Serien-eMail"},
                                 {"SBrief", "Serienbrief"},
                                 {"SFax", "Serienfax"}};
    return l;
}

QHash<QString, QString> TFeldInhaltUe1::werte(db::DataSet& adresse) {
    QHash<QString, QString> h;
    for (const Spalte& s : spalten()) {
        db::Field* f = adresse.findField(s.feld);
        if (!f || f->isNull()) continue;
        switch (f->dataType()) {
        case db::FieldType::Boolean:
            h.insert(s.feld, text::yesNo(f->asBoolean()));
            break;
        case db::FieldType::Float:
            h.insert(s.feld, text::amount(f->asFloat()));
            break;
        case db::FieldType::Date:
            h.insert(s.feld, text::date(f->asDate()));
            break;
        default:
            h.insert(s.feld, f->asString());
            break;
        }
    }
    return h;
}

TFeldInhaltUe1::TFeldInhaltUe1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("FeldInhaltUe1"));
    setWindowTitle(QStringLiteral("Feldinhalt ersetzen"));
    DBGrid1 = new QTableWidget(1, int(spalten().size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setFocusPolicy(Qt::TabFocus);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QStringList titel;
    for (const Spalte& s : spalten())
        titel << s.titel;
    DBGrid1->setHorizontalHeaderLabels(titel);
    DBGrid1->setFixedHeight(DBGrid1->horizontalHeader()->sizeHint().height() +
                            DBGrid1->verticalHeader()->defaultSectionSize() +
                            DBGrid1->horizontalScrollBar()->sizeHint().height() + 6);
    AdvEdit1 = feld("AdvEdit1", this, false);
    AdvEdit2 = feld("AdvEdit2", this, false);
    AdvEdit3 = feld("AdvEdit3", this, true);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    cxButton1 = ui::button(QStringLiteral("&immer ersetzen"), QStringLiteral("cxButton1"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Feld"), AdvEdit1);
    form->addRow(QStringLiteral("alter Feldinhalt"), AdvEdit2);
    form->addRow(QStringLiteral("neuer Feldinhalt"), AdvEdit3);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1);
    lay->addLayout(form);
    lay->addStretch();
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1, cxButton1}));
    ui::enterAlwaysMovesNext(AdvEdit3);
    resize(760, sizeHint().height());
    setFixedHeight(sizeHint().height());
    connect(BtnSp1, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(cxButton1, &QPushButton::clicked, this, [this] {
        Tag = 2;
        accept();
    });
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFeldInhaltUe1::zeige(const QString& spalte, const QString& suche, const QString& wert,
                           const QHash<QString, QString>& adresse) {
    AdvEdit1->setText(spalte);
    AdvEdit2->setText(suche);
    AdvEdit3->setText(wert);
    for (int i = 0; i < spalten().size(); ++i) {
        auto* z = new QTableWidgetItem(adresse.value(spalten()[i].feld));
        if (spalten()[i].feld == QLatin1String("Umsatz"))
            z->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(0, i, z);
    }
    DBGrid1->resizeColumnsToContents();
    // What is asked stands in fields Tab does not reach and in a grid read a cell at a time: the reader
    // hears it with "OK", which has the keyboard as the question opens.
    QStringList wer;
    for (const char* f : {"Firma1", "Firma2", "Vorname", "Name", "Strasse", "Plz", "Ort"})
        if (const QString w = adresse.value(QLatin1String(f)).trimmed(); !w.isEmpty()) wer << w;
    QStringList frage;
    if (!wer.isEmpty()) frage << QStringLiteral("Adresse: ") + wer.join(QStringLiteral(", "));
    frage << QStringLiteral("Feld: ") + spalte << QStringLiteral("alter Feldinhalt: ") + suche
          << QStringLiteral("neuer Feldinhalt: ") + wert;
    BtnSp1->setAccessibleDescription(frage.join(QStringLiteral(". ")));
}

void TFeldInhaltUe1::FormActivate() {
    Tag = 0;
    BtnSp1->setFocus();
}
