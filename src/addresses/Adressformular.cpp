/*
 * Builds the tabbed pages of the address form in code and gives access to their controls by object
 * name. The constructor puts each page together, mostly through Seitenbau, which lays out rows and
 * enters the row labels in m_labels under the name of the control they belong to. Those names are
 * the link to everything else: the typed getters search for them, and ResetForm and
 * laengenBegrenzen hand the form to the field map, which works with the same names. Teile decides
 * what a variant gets: some parts are left out entirely, others are built but hidden.
 */
#include "addresses/Adressformular.h"

#include "core/DbFehler.h"
#include "platform/db/Error.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/UnsavedInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds one page row by row: label, control, an optional "..." button.
class Seitenbau {
public:
    // The grid sits inside a vertical box so that ende() can put the stretch and the button row
    // below it. Column 1 takes the spare width, which leaves labels and "..." buttons narrow.
    Seitenbau(QWidget* seite, QHash<QString, QLabel*>& labels) : m_seite(seite), m_labels(labels) {
        m_grid = new QGridLayout;
        m_grid->setColumnStretch(1, 1);
        m_grid->setVerticalSpacing(4);
        auto* lay = new QVBoxLayout(seite);
        lay->addLayout(m_grid);
        m_lay = lay;
    }

    // `knopf` is the object name of the "..." button; left empty, the row gets no button.
    QLineEdit* edit(const QString& name, const QString& knopf = QString(), const QString& hint = QString()) {
        auto* e = new QLineEdit(m_seite);
        e->setObjectName(name);
        zeile(name, e, knopf, hint);
        return e;
    }
    // NoInsert keeps a typed text in the entry line without adding it to the pick list when Enter
    // is pressed.
    QComboBox* combo(const QString& name, const QString& knopf, const QString& hint) {
        auto* c = new QComboBox(m_seite);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(10);
        zeile(name, c, knopf, hint);
        return c;
    }
    // The left alignment matters with the fixed width: it holds the field at the start of the
    // stretching column, next to its label.
    ui::DateField* datum(const QString& name, const QString& labelName) {
        auto* d = ui::newDateField(m_seite, name);
        d->setFixedWidth(140);
        zeile(name, d, QString(), QString(), labelName, Qt::AlignLeft);
        return d;
    }
    QPlainTextEdit* memo(const QString& name, const QString& labelName) {
        auto* m = new QPlainTextEdit(m_seite);
        m->setObjectName(name);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        zeile(name, m, QString(), QString(), labelName);
        // zeile() has already moved m_zeile on, so the memo's own row is m_zeile - 1. That row
        // takes the spare height of the page.
        m_grid->setRowStretch(m_zeile - 1, 1);
        return m;
    }
    // A check box carries its caption itself and gets no entry in m_labels, so label() returns
    // null for it. A name the field map does not know appears as the caption.
    QCheckBox* haken(const QString& name) {
        const adressfelder::Paar* p = adressfelder::paar(name);
        auto* c = new QCheckBox(p ? p->label : name, m_seite);
        c->setObjectName(name);
        m_grid->addWidget(c, m_zeile++, 1);
        return c;
    }
    // Closes the page and has to come after its last row. Pass `dehnen` false when the page has a
    // memo, as the stretch would otherwise compete with the memo's row for the free height.
    void ende(const QString& weiter, bool dehnen = true) {
        if (dehnen) m_lay->addStretch();
        auto* b = ui::button(QStringLiteral("&Weiter "), weiter, m_seite);
        auto* unten = ui::buttonRow({b});
        m_lay->addLayout(unten);
    }

private:
    // Lays out one row and registers its label. The label's object name and its key in m_labels
    // differ: "AdvEdit1" gets a label named "LblAdvEdit1", and "DateTimePicker2" one named
    // "GradientLabel51", but both are looked up by the control's name. An empty `ausrichtung` lets
    // the control fill its cell.
    void zeile(const QString& name, QWidget* w, const QString& knopf, const QString& hint,
               const QString& labelName = QString(), Qt::Alignment ausrichtung = {}) {
        const adressfelder::Paar* p = adressfelder::paar(name);
        auto* l = new QLabel(p ? p->label : QString(), m_seite);
        l->setObjectName(labelName.isEmpty() ? QStringLiteral("Lbl") + name : labelName);
        l->setBuddy(w);
        m_labels.insert(name, l);
        // Labels of memos stand at their first line, the others beside their control.
        const bool memo = qobject_cast<QPlainTextEdit*>(w);
        l->setContentsMargins(0, memo ? 4 : 0, 0, 0);
        m_grid->addWidget(l, m_zeile, 0, Qt::AlignLeft | (memo ? Qt::AlignTop : Qt::AlignVCenter));
        m_grid->addWidget(w, m_zeile, 1, ausrichtung);
        if (!knopf.isEmpty()) {
            auto* b = ui::button(QStringLiteral("..."), knopf, m_seite, false, hint);
            b->setFixedWidth(28);
            ui::sideButton(b, hint);
            m_grid->addWidget(b, m_zeile, 2);
        }
        ++m_zeile;
    }

    QWidget* m_seite;
    // A reference to the form's own map, so the labels stay registered after the builder of a page
    // has gone out of scope. The widgets stay too, since the page is their parent.
    QHash<QString, QLabel*>& m_labels;
    QGridLayout* m_grid;
    QVBoxLayout* m_lay;
    int m_zeile = 0;
};

QString ae(int n) {
    return QStringLiteral("AdvEdit%1").arg(n);
}

} // namespace

Adressformular::Adressformular(const Teile& teile, QWidget* owner) : ui::Form(owner), m_teile(teile) {
    setWindowTitle(QStringLiteral("neue Adresse"));
    // An address typed in is not lost to one key too many.
    ui::askBeforeDroppingInput(this);
    BitBtnSpn1 = ui::button(QStringLiteral("&Speichern"), QStringLiteral("BitBtnSpn1"), this, false,
                            QStringLiteral("speichern der Eingabe"));
    BitBtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BitBtnAbr1"), this, false,
                            QStringLiteral("Abbruch der Eingabe"));
    auto* oben = new QHBoxLayout;
    oben->addWidget(BitBtnSpn1);
    oben->addWidget(BitBtnAbr1);
    oben->addStretch();

    // Has to exist before the first seite() call, which makes the pages its children and adds them
    // as tabs.
    TPageControl1 = new QTabWidget(this);
    TPageControl1->setObjectName(QStringLiteral("TPageControl1"));
    TPageControl1->setTabPosition(QTabWidget::East);

    // Seite 1
    Seite1 = seite(QStringLiteral("Seite1"), QStringLiteral("Seite 1"));
    {
        Seitenbau s(Seite1, m_labels);
        for (int n : {1, 2, 3, 4})
            s.edit(ae(n));
        if (teile.titel)
            s.combo(QStringLiteral("AdvComboBox5"), QStringLiteral("Button7"),
                    QStringLiteral("Titel bearbeiten"));
        s.combo(QStringLiteral("AdvComboBox1"), QStringLiteral("Button18"),
                QStringLiteral("Anrede bearbeiten"));
        s.edit(ae(5));
        s.edit(ae(6));
        s.combo(QStringLiteral("AdvComboBox2"), QStringLiteral("Button1"),
                QStringLiteral("Briefanrede bearbeiten"));
        s.combo(QStringLiteral("AdvComboBox3"), QStringLiteral("Button2"), QStringLiteral("Land bearbeiten"));
        s.combo(QStringLiteral("AdvComboBox4"), QStringLiteral("Button3"),
                QStringLiteral("Bundesland bearbeiten"));
        s.edit(ae(65), QStringLiteral("Button4"), QStringLiteral("Plz bearbeiten"));
        for (int n : {7, 8, 66, 9, 10, 11})
            s.edit(ae(n));
        s.combo(QStringLiteral("AdvComboBox7"), QStringLiteral("Button6"),
                QStringLiteral("Gruppe bearbeiten"));
        QLineEdit* kdnr = s.edit(ae(13));
        // Hidden and not left out, so that edit("AdvEdit13") still finds the control.
        // TAenderAdresse1 uses that pointer without a null check.
        if (!teile.kdNr) {
            kdnr->hide();
            label(ae(13))->hide();
        }
        s.ende(QStringLiteral("BitBtnNext1"));
    }

    // Seite 2
    Seite2 = seite(QStringLiteral("Seite2"), QStringLiteral("Seite 2"));
    {
        Seitenbau s(Seite2, m_labels);
        for (int n = 14; n <= 23; ++n)
            s.edit(ae(n));
        s.datum(QStringLiteral("DateTimePicker1"), QStringLiteral("Label2"));
        s.datum(QStringLiteral("DateTimePicker7"), QStringLiteral("Label3"));
        // Without notes there is no "Memo1" at all and memo() returns null for it. The ende() call
        // of this page then adds the stretch that the memo's row would have replaced.
        if (teile.notizen) s.memo(QStringLiteral("Memo1"), QStringLiteral("Label1"));
        s.haken(QStringLiteral("CBSBrief1"));
        s.haken(QStringLiteral("CBSMail1"));
        s.haken(QStringLiteral("CBSperre1"));
        s.haken(QStringLiteral("CBMarke1"));
        // Never shown, yet present under its name; ResetForm unchecks it separately.
        s.haken(QStringLiteral("CBSFax1"))->hide();
        s.ende(QStringLiteral("BitBtnNext2"), !teile.notizen);
    }

    // Seite 3
    Seite4 = seite(QStringLiteral("Seite4"), QStringLiteral("Seite 3"));
    {
        Seitenbau s(Seite4, m_labels);
        for (int n = 34; n <= 43; ++n)
            s.edit(ae(n));
        s.combo(QStringLiteral("AdvComboBox6"), QStringLiteral("Button5"),
                QStringLiteral("Zahlungseingang bearbeiten"));
        QLineEdit* umsatz = s.edit(ae(12));
        // This starting text outlasts ResetForm, which takes the field out of the values it
        // writes.
        umsatz->setText(adressfelder::betragText(0));
        umsatz->setAlignment(Qt::AlignRight);
        ui::DateField* lUmsatz =
            s.datum(QStringLiteral("DateTimePicker2"), QStringLiteral("GradientLabel51"));
        // The sales figure and the date of the last sale are switched separately, each together
        // with its label. Both controls exist in every variant, while the picture path below is
        // created only when `bild` is set.
        if (!teile.umsatz) {
            umsatz->hide();
            label(ae(12))->hide();
        }
        if (!teile.lUmsatz) {
            lUmsatz->hide();
            label(QStringLiteral("DateTimePicker2"))->hide();
        }
        if (teile.bild) s.edit(ae(29), QStringLiteral("Button8"), QStringLiteral("Kundenbild wählen"));
        s.ende(QStringLiteral("BitBtnNext4"));
    }

    // Eigene 1 and 2
    const QStringList eigene = adressfelder::eigeneControls();
    TabEingene1 = seite(QStringLiteral("TabEingene1"), QStringLiteral("Eigene 1"));
    {
        Seitenbau s(TabEingene1, m_labels);
        // Own fields 0 to 11 go on this page, 12 to 23 on the next. The index is not checked, so
        // eigeneControls() must supply at least 24 names.
        for (int i = 0; i < 12; ++i)
            s.edit(eigene[i]);
        s.ende(QStringLiteral("BitBtnNext5"));
    }
    TabSheet1 = seite(QStringLiteral("TabSheet1"), QStringLiteral("Eigene 2"));
    {
        Seitenbau s(TabSheet1, m_labels);
        for (int i = 12; i < 24; ++i)
            s.edit(eigene[i]);
        s.ende(QStringLiteral("BitBtn2"));
    }

    // Notiz
    if (teile.notizen) {
        // Built without Seitenbau because the memo fills the page. It has no visible label, hence
        // the accessible name, and label("Memo2") returns null. Without notes TabBild1 stays null.
        TabBild1 = seite(QStringLiteral("TabBild1"), QStringLiteral("Notiz"));
        auto* lay = new QVBoxLayout(TabBild1);
        auto* m = new QPlainTextEdit(TabBild1);
        m->setObjectName(QStringLiteral("Memo2"));
        m->setAccessibleName(QStringLiteral("Notiz"));
        lay->addWidget(m, 1);
        auto* unten = new QHBoxLayout;
        unten->addStretch();
        unten->addWidget(ui::button(QStringLiteral("&Weiter "), QStringLiteral("BitBtnNext6"), TabBild1));
        lay->addLayout(unten);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(oben);
    lay->addWidget(TPageControl1, 1);
    resize(560, 725);

    ui::enterAlwaysMovesNext(this);
    // reject() is virtual, so an override in a variant runs here too, such as the one in
    // TAenderAdresse1 that sets Tag to -1. Saving is not connected here; the variant does that for
    // BitBtnSpn1.
    connect(BitBtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// Qt does not support exceptions leaving an event handler, so a database error from loading has to
// be caught here. Other exception types still pass through.
void Adressformular::showEvent(QShowEvent* e) {
    try {
        ui::Form::showEvent(e);
    } catch (const db::Error& err) {
        zeigeDbFehler(err, ladeFehlerText());
    }
}

QString Adressformular::ladeFehlerText() const {
    return QStringLiteral("Die Adresse kann nicht geladen werden.\n");
}

// The order of the calls is the order of the tabs; ersteSeite() relies on "Seite1" being added
// first.
QWidget* Adressformular::seite(const QString& name, const QString& caption) {
    auto* w = new QWidget(TPageControl1);
    w->setObjectName(name);
    TPageControl1->addTab(w, caption);
    return w;
}

// The search covers all pages, whichever is in front. Like the getters below, it returns null when
// the variant lacks the control or the name belongs to another type of widget.
QLineEdit* Adressformular::edit(const QString& name) const {
    return findChild<QLineEdit*>(name);
}
QComboBox* Adressformular::combo(const QString& name) const {
    return findChild<QComboBox*>(name);
}
ui::DateField* Adressformular::datum(const QString& name) const {
    return findChild<ui::DateField*>(name);
}
QCheckBox* Adressformular::haken(const QString& name) const {
    return findChild<QCheckBox*>(name);
}
QPlainTextEdit* Adressformular::memo(const QString& name) const {
    return findChild<QPlainTextEdit*>(name);
}
QLabel* Adressformular::label(const QString& control) const {
    return m_labels.value(control);
}

// value() gives an empty text past the end of the list, so a short `namen` blanks the remaining
// captions and leaves no old ones standing.
void Adressformular::setEigeneLabels(const QStringList& namen) {
    const QStringList c = adressfelder::eigeneControls();
    for (int i = 0; i < c.size(); ++i)
        if (QLabel* l = label(c[i])) l->setText(namen.value(i));
}

// Collects the start values of both field map rows and the own fields first, then writes them in
// one go. Entries of the kind Keine are skipped.
void Adressformular::ResetForm() {
    adressfelder::Werte w;
    const auto leer = [&w](const adressfelder::Paar& p) {
        if (p.art != adressfelder::Art::Keine) w.insert(p.control, adressfelder::startwert(p));
    };
    for (const adressfelder::Paar& p : adressfelder::hauptzeile())
        leer(p);
    for (const adressfelder::Paar& p : adressfelder::zusatzzeile())
        leer(p);
    for (const QString& c : adressfelder::eigeneControls())
        w.insert(c, QString());
    // The hidden sales figure keeps its starting text.
    w.remove(QStringLiteral("AdvEdit12"));
    adressfelder::insFormular(this, w);
    if (QCheckBox* c = haken(QStringLiteral("CBSFax1"))) c->setChecked(false);
    // Runs after insFormular, so every combo ends up empty whatever start value it was given. Only
    // the text is cleared; the pick lists keep their items.
    for (auto* c : findChildren<QComboBox*>())
        c->setEditText(QString());
}

// The own-field columns are worked out from the names in `spalten`, so that columns and widths
// come from the same table.
void Adressformular::laengenBegrenzen(const db::FieldDefs& spalten) {
    QStringList namen;
    for (const db::FieldDef& f : spalten)
        namen << f.name;
    adressfelder::laengenBegrenzen(this, spalten, adressfelder::eigeneSpalten(namen));
}

// The page is switched before the focus is set, because an edit on a hidden page cannot take the
// focus at once.
void Adressformular::ersteSeite() {
    TPageControl1->setCurrentIndex(0);
    if (QLineEdit* e = edit(QStringLiteral("AdvEdit1"))) e->setFocus();
}
