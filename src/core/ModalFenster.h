#pragma once
// A modal window shown through its instance variable. The variable refers to the window only while
// this object lives; the window is freed and the variable reset however the showing ends, an
// exception included.
//
//   ModalFenster<TEndMeldung1> dlg(EndMeldung1, new TEndMeldung1(this));
//   dlg.zeige();
//   tag = dlg->Tag;
#include "platform/ui/Modal.h"

#include <QDialog>
#include <QPointer>

template <class Fenster> class ModalFenster {
public:
    ModalFenster(Fenster*& instanz, Fenster* fenster) : m_instanz(instanz), m_fenster(fenster) {
        m_instanz = fenster;
    }
    ~ModalFenster() {
        m_instanz = nullptr;
        // A window that freed itself while shown is not freed twice.
        delete m_fenster.data();
    }
    ModalFenster(const ModalFenster&) = delete;
    ModalFenster& operator=(const ModalFenster&) = delete;

    // Shows the window modally; its result, or Rejected when it is gone.
    int zeige() { return m_fenster ? ui::execModal(m_fenster.data()) : int(QDialog::Rejected); }

    Fenster* get() const { return m_fenster.data(); }
    Fenster* operator->() const { return get(); }
    Fenster& operator*() const { return *get(); }
    explicit operator bool() const { return !m_fenster.isNull(); }

private:
    Fenster*& m_instanz;
    QPointer<Fenster> m_fenster;
};
