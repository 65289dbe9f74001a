/*
 * Keeps one program-wide hash from class names to ways of opening a window and emits geaendert
 * when it changes. zeige looks the class up and either leaves everything to its opener or builds
 * the dialog with its factory and passes it to zeigeModal. Openers can end in zeigeModal too,
 * which then treats caption and Tag alike.
 */
#include "core/Fensterregister.h"

#include "core/ModalFenster.h"
#include "platform/ui/Form.h"

Fensterregister& Fensterregister::instanz() {
    static Fensterregister r;
    return r;
}

void Fensterregister::add(const QString& klasse, Fabrik fabrik) {
    // Replaces an entry already under this name, an opener included.
    m_eintraege.insert(klasse, Eintrag{std::move(fabrik), {}});
    emit geaendert(klasse);
}

void Fensterregister::addOeffner(const QString& klasse, Oeffner oeffner) {
    m_eintraege.insert(klasse, Eintrag{{}, std::move(oeffner)});
    emit geaendert(klasse);
}

void Fensterregister::remove(const QString& klasse) {
    if (m_eintraege.remove(klasse)) emit geaendert(klasse);
}

bool Fensterregister::contains(const QString& klasse) const {
    return m_eintraege.contains(klasse);
}

int Fensterregister::zeige(const QString& klasse, const Aufruf& aufruf) const {
    const auto it = m_eintraege.constFind(klasse);
    if (it == m_eintraege.constEnd()) return -1;
    // A copy: the window may change the register while it is shown.
    const Eintrag e = *it;
    if (e.oeffner) return e.oeffner(aufruf);
    if (!e.fabrik) return -1;
    return zeigeModal(e.fabrik(aufruf.owner), aufruf);
}

int Fensterregister::zeigeModal(QDialog* neu, const Aufruf& aufruf) {
    QDialog* instanz = nullptr;
    ModalFenster<QDialog> fenster(instanz, neu);
    if (!fenster) return -1;
    if (!aufruf.caption.isEmpty()) fenster->setWindowTitle(aufruf.caption);
    auto* form = qobject_cast<ui::Form*>(fenster.get());
    if (form) form->Tag = aufruf.tag;
    const int ergebnis = fenster.zeige();
    // The Tag is read only while fenster still holds the window, since form points into it.
    if (form && fenster) return form->Tag;
    return ergebnis;
}
