// Menus, tool bar and popup menu built from the command tables, and command enabling.
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// The label of the row a panel of buttons stands in, in a card's grid; empty elsewhere.
QString feldLabelNeben(QWidget* panel) {
    auto* raster =
        panel->parentWidget() ? qobject_cast<QGridLayout*>(panel->parentWidget()->layout()) : nullptr;
    const int i = raster ? raster->indexOf(panel) : -1;
    if (i < 0) return QString();
    int zeile = 0, spalte = 0, hoehe = 0, breite = 0;
    raster->getItemPosition(i, &zeile, &spalte, &hoehe, &breite);
    QLayoutItem* links = raster->itemAtPosition(zeile, 0);
    auto* label = links ? qobject_cast<QLabel*>(links->widget()) : nullptr;
    return label ? label->text().remove(QLatin1Char('&')).trimmed() : QString();
}

// Tab goes through the window as it is read: the tool bar, the letter bar, the list, the page under it with
// the buttons beside each page, the stamps beside the pages, the address buttons under them. The bars
// are made last, so by the order of making they came after the stamps.
void tabFolgeWieGezeigt(QWidget* fenster, const QList<QAbstractButton*>& werkzeuge) {
    const auto kette = [](QList<QWidget*> folge) {
        folge.removeAll(nullptr);
        for (qsizetype i = 1; i < folge.size(); ++i)
            QWidget::setTabOrder(folge[i - 1], folge[i]);
    };
    const auto knoepfe = [fenster](const char* panel) {
        QList<QWidget*> out;
        if (auto* p = fenster->findChild<QWidget*>(QLatin1String(panel)))
            for (QToolButton* b : p->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                out << b;
        return out;
    };
    const auto feld = [fenster](const char* name) {
        return fenster->findChild<QWidget*>(QLatin1String(name));
    };
    // The buttons beside a card field ("Nummer wählen") right after it.
    for (QWidget* panel : fenster->findChildren<QWidget*>()) {
        if (!panel->objectName().startsWith(QLatin1String("Leiste"))) continue;
        auto* raster =
            panel->parentWidget() ? qobject_cast<QGridLayout*>(panel->parentWidget()->layout()) : nullptr;
        const int i = raster ? raster->indexOf(panel) : -1;
        if (i < 0) continue;
        int zeile = 0, spalte = 0, hoehe = 0, breite = 0;
        raster->getItemPosition(i, &zeile, &spalte, &hoehe, &breite);
        QLayoutItem* edit = raster->itemAtPosition(zeile, 1);
        QList<QWidget*> folge{edit ? edit->widget() : nullptr};
        for (QToolButton* b : panel->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            folge << b;
        kette(folge);
    }
    kette(QList<QWidget*>{feld("cxGridDBTableView1")} + knoepfe("DokuLeiste1"));
    kette(QList<QWidget*>{feld("cxDBMemo3")} + knoepfe("KontaktLeiste1"));
    kette(QList<QWidget*>{feld("cxDBMemo4")} + knoepfe("AnsprechLeiste1"));
    QList<QWidget*> unten{feld("cxDBTextEdit4")};
    unten += knoepfe("AdressLeiste1");
    for (QAbstractButton* b : werkzeuge)
        unten << b;
    if (QWidget* a = feld("BtnGA1"))
        for (QToolButton* b : a->parentWidget()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            unten << b;
    kette(unten);
}

} // namespace

QAction* TSeite01::action(const QString& name) const {
    return m_befehle ? m_befehle->action(name) : nullptr;
}

void TSeite01::buildBefehle() {
    using namespace befehle;
    m_befehle = new Befehlstabelle(*this);
    QHash<QString, const Befehl*> zeilen;
    for (const auto& tabelle : alleTabellen())
        for (const Befehl& z : tabelle)
            zeilen.insert(QLatin1String(z.name), &z);
    QHash<QString, const Menue*> menues;
    for (const Menue& m : kMenues)
        menues.insert(QLatin1String(m.name), &m);
    // The window's panels for rows of buttons, found in one walk over its widgets (a search by name
    // for each row would walk them all again and again).
    QHash<QString, QWidget*> panels;
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (const Menue* m = name.isEmpty() ? nullptr : menues.value(name);
            m && m->leiste && !panels.contains(name))
            panels.insert(name, w);
    }

    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));
    m_toolBar = addToolBar(QStringLiteral("Symbolleiste"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    // Widgets of the window's own on the tool bar.
    const auto platz = [this](const QString& name) {
        if (name == QLatin1String("Bearbeiter")) {
            auto* bearbLabel = new QLabel(QStringLiteral(" aktiver Bearbeiter "));
            m_bearbeiterFeld << m_toolBar->addWidget(bearbLabel);
            cxDBTextEdit74 = new QLineEdit;
            bearbLabel->setBuddy(cxDBTextEdit74);
            cxDBTextEdit74->setObjectName(QStringLiteral("cxDBTextEdit74"));
            cxDBTextEdit74->setReadOnly(true);
            cxDBTextEdit74->setFixedWidth(140);
            cxDBTextEdit74->setFocusPolicy(Qt::NoFocus);
            m_bearbeiterFeld << m_toolBar->addWidget(cxDBTextEdit74);
        } else if (name == QLatin1String("Abstand")) {
            auto* abstand = new QWidget;
            abstand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_toolBar->addWidget(abstand);
        } else if (name == QLatin1String("Logo")) {
            LogoImage1 = new QLabel;
            LogoImage1->setObjectName(QStringLiteral("LogoImage1"));
            LogoImage1->setMaximumHeight(32);
            LogoImage1->setVisible(false);
            m_toolBar->addWidget(LogoImage1);
        }
    };

    // Fills a menu bar, menu or tool bar with the entries of its row, sub menus included.
    std::function<void(QWidget*, const Menue&)> fuelle = [&](QWidget* ziel, const Menue& menue) {
        const QStringList eintraege =
            QString::fromLatin1(menue.eintraege).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& name : eintraege) {
            if (name == QLatin1String("|")) {
                if (auto* m = qobject_cast<QMenu*>(ziel)) m->addSeparator();
                if (auto* t = qobject_cast<QToolBar*>(ziel)) t->addSeparator();
            } else if (name.startsWith(QLatin1Char('@'))) {
                platz(name.mid(1));
            } else if (const Menue* leiste = menues.value(name); leiste && leiste->leiste) {
                // Buttons in the window's panel of that name; without one, the window holds them.
                QWidget* panel = panels.value(name);
                for (const QString& b :
                     QString::fromLatin1(leiste->eintraege).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    const Befehl* z = zeilen.value(b);
                    if (!z) qFatal("Command %s is in no table", qPrintable(b));
                    QAction* a = m_befehle->registriere(*z, panel ? static_cast<QObject*>(panel) : this);
                    if (!panel) {
                        addAction(a);
                        continue;
                    }
                    auto* knopf = new QToolButton(panel);
                    knopf->setObjectName(b + QStringLiteral("Knopf"));
                    knopf->setDefaultAction(a);
                    knopf->setToolButtonStyle(a->icon().isNull() ? Qt::ToolButtonTextOnly
                                                                 : Qt::ToolButtonIconOnly);
                    knopf->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                    panel->layout()->addWidget(knopf);
                    // A button beside a card field ("Nummer wählen" beside each number) names the field.
                    if (const QString feld = feldLabelNeben(panel); !feld.isEmpty())
                        knopf->setAccessibleName(a->text().remove(QLatin1Char('&')) + QStringLiteral(": ") +
                                                 feld);
                }
                if (panel)
                    if (auto* l = qobject_cast<QBoxLayout*>(panel->layout())) l->addStretch();
            } else if (const Menue* unter = menues.value(name)) {
                const QString caption = QString::fromUtf8(unter->caption);
                QMenu* m = nullptr;
                if (auto* bar = qobject_cast<QMenuBar*>(ziel))
                    m = bar->addMenu(caption);
                else
                    m = static_cast<QMenu*>(ziel)->addMenu(caption);
                m->setObjectName(name);
                m->menuAction()->setObjectName(name);
                m_befehle->registriereMenue(*unter, m->menuAction());
                fuelle(m, *unter);
            } else if (const Befehl* z = zeilen.value(name)) {
                ziel->addAction(m_befehle->registriere(*z, ziel));
            } else {
                qFatal("Command %s is in no table", qPrintable(name));
            }
        }
    };
    fuelle(mb, *menues.value(QStringLiteral("MainMenu1")));
    fuelle(m_toolBar, *menues.value(QStringLiteral("ToolBar1")));
    fuelle(PopupMenu1, *menues.value(QStringLiteral("PopupMenu1")));

    // Tab and card buttons, and commands of keys and the mouse only.
    for (const Menue& m : kMenues)
        if (m.leiste) fuelle(this, Menue{"", "", Freigabe::Immer, m.name});
    for (const Taste& t : kTasten)
        if (t.bereich == Bereich::Fenster)
            for (const QString& name : QString::fromLatin1(t.befehl).split(QLatin1Char('|')))
                if (QAction* a = action(name)) a->setShortcut(QKeySequence(QString::fromLatin1(t.taste)));

    m_befehle->beobachteTasten(DBGrid1DBTableView1, kartenEdit(1));
    m_befehle->doppelklick(cxDBMemo2->viewport(), QStringLiteral("cxDBMemo2DblClick"));

    // The tool bar is one stop of the Tab chain; the arrow keys go from button to button.
    QList<QAbstractButton*> leiste;
    for (QAction* a : m_toolBar->actions())
        if (auto* b = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(a))) leiste << b;
    ui::arrowRow(leiste);
    tabFolgeWieGezeigt(this, leiste);

    // "Alle zeigen" shows its text beside the icon.
    if (QAction* alle = action(QStringLiteral("Button1"))) {
        alle->setText(QStringLiteral("Alle zeigen"));
        if (auto* b = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(alle)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

void TSeite01::EnableMenues() {
    if (!DateiOffen) {
        EnableDateiBefehle(false);
        updateStatus();
        return;
    }
    EnableDateiBefehle(true);
    int anzahl = 0;
    if (DM1 && DM1->tblQAdresse1.active()) {
        // Rows or none is known from the first key; a list still being read gets its count when
        // its last key is there (CreateDatenmodul1).
        db::Query& q = DM1->tblQAdresse1;
        anzahl = q.keysComplete() ? q.recordCount() : q.isEmpty() ? 0 : q.loadedCount();
    }
    ListeNichtLeer = anzahl >= 1;
    ListeNichtLeer2 = anzahl >= 1;
    AnzahlAdressen = anzahl;
    EnableAdressBefehle(ListeNichtLeer);
    updateStatus();
}

void TSeite01::EnableDateiBefehle(bool on) {
    m_befehle->setze(befehle::Freigabe::Datei, on);
    m_befehle->setze(befehle::Freigabe::Zeilen, on);
}

void TSeite01::EnableAdressBefehle(bool on) {
    m_befehle->setze(befehle::Freigabe::Zeilen, on);
    m_befehle->setze(befehle::Freigabe::NurListe, on);
    EnableAnmeldeBefehle();
}

void TSeite01::EnableAnmeldeBefehle() {
    bool vor = false;
    if (dm1Bereit() && DM1->tblPro1.active()) {
        try {
            DM1->tblPro1.first();
            vor = DM1->tblPro1.fieldByName(QStringLiteral("PwVor")).asBoolean();
        } catch (const db::Error&) {
        }
    }
    m_befehle->setze(befehle::Freigabe::Anmelden, !vor);
    m_befehle->setze(befehle::Freigabe::Abmelden, vor);
}
