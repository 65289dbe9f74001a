#pragma once
// What a screen reader hears of the focus while it lives: each announcement with the widget it names.
// Without a platform bridge (offscreen) Qt sends no accessibility updates of its own, so they are
// counted from what makes Qt send one where a reader listens: the keyboard focus moving to another
// widget, the current item of a focused view changing, and every Focus announcement the program makes
// itself (its update handler makes the program hear a reader listening: ui::readerListens()).
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class Fokuszaehler : public QObject {
public:
    Fokuszaehler() : m_vorher(QAccessible::installUpdateHandler(&Fokuszaehler::melde)) {
        zaehler() = this;
        m_fokus = QApplication::focusWidget();
        qApp->installEventFilter(this);
        for (QWidget* w : QApplication::allWidgets())
            if (auto* v = qobject_cast<QAbstractItemView*>(w)) beobachte(v);
    }
    ~Fokuszaehler() override {
        qApp->removeEventFilter(this);
        QAccessible::installUpdateHandler(m_vorher);
        zaehler() = nullptr;
    }

    int anzahl() const { return int(m_ziele.size()); }
    // How often this widget (or an item of it) was named.
    int an(const QObject* o) const {
        int n = 0;
        for (const auto& z : m_ziele)
            n += z == o;
        return n;
    }
    // The object names of the widgets named, in order (the class where there is none).
    QStringList namen() const {
        QStringList out;
        for (const auto& z : m_ziele)
            out << (!z                          ? QStringLiteral("(weg)")
                    : z->objectName().isEmpty() ? QString::fromLatin1(z->metaObject()->className())
                                                : z->objectName());
        return out;
    }
    // What each announcement said (the name of the item or widget named), in order.
    const QStringList& texte() const { return m_texte; }
    // The same with the description a reader says after the name, where there is one.
    const QStringList& gesagt() const { return m_gesagt; }
    void clear() {
        m_ziele.clear();
        m_texte.clear();
        m_gesagt.clear();
    }

    // The current item of this view is heard when it changes while the view has the focus; a list view
    // (QListView, QListWidget) sends it whether or not it has the focus.
    void beobachte(QAbstractItemView* v) {
        if (!v || !v->selectionModel() || m_beobachtet.contains(v->selectionModel())) return;
        m_beobachtet.insert(v->selectionModel());
        QPointer<QAbstractItemView> p(v);
        const bool immer = qobject_cast<QListView*>(v) != nullptr;
        connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, p, immer](const QModelIndex& neu) {
                    if (p && neu.isValid() && (immer || p->hasFocus())) {
                        m_ziele << QPointer<QObject>(p.data());
                        m_texte << neu.data().toString();
                        m_gesagt << neu.data().toString();
                    }
                });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && o->isWidgetType()) {
            QWidget* jetzt = QApplication::focusWidget();
            if (jetzt == o && jetzt != m_fokus) {
                m_fokus = jetzt;
                m_ziele << QPointer<QObject>(jetzt);
                m_texte << nameOf(QAccessible::queryAccessibleInterface(jetzt));
                m_gesagt << saidOf(QAccessible::queryAccessibleInterface(jetzt));
                if (auto* v = qobject_cast<QAbstractItemView*>(jetzt)) beobachte(v);
            }
        }
        return false;
    }

private:
    static Fokuszaehler*& zaehler() {
        static Fokuszaehler* z = nullptr;
        return z;
    }
    static void melde(QAccessibleEvent* e) {
        if (e->type() == QAccessible::Focus && zaehler()) {
            zaehler()->m_ziele << QPointer<QObject>(e->object());
            zaehler()->m_texte << nameOf(e->accessibleInterface());
            zaehler()->m_gesagt << saidOf(e->accessibleInterface());
        }
    }
    static QString nameOf(QAccessibleInterface* i) {
        if (i && i->focusChild()) i = i->focusChild();
        return i ? i->text(QAccessible::Name) : QString();
    }
    static QString saidOf(QAccessibleInterface* i) {
        if (i && i->focusChild()) i = i->focusChild();
        if (!i) return QString();
        const QString beschreibung = i->text(QAccessible::Description);
        return i->text(QAccessible::Name) +
               (beschreibung.isEmpty() ? QString() : QStringLiteral(", ") + beschreibung);
    }
    QAccessible::UpdateHandler m_vorher;
    QPointer<QWidget> m_fokus;
    QSet<QObject*> m_beobachtet;
    QList<QPointer<QObject>> m_ziele;
    QStringList m_texte;
    QStringList m_gesagt;
};
