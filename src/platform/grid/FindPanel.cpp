/*
 * Turns typing, Enter and the buttons into a single findRequested signal. These paths all end in
 * fire(), which compares the edit's text with m_lastFired and stays silent when they are equal.
 * The single-shot timer only postpones fire() while auto search is on.
 */
#include "FindPanel.h"
#include "GridTexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace grid {

FindPanel::FindPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindPanel"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 3, 4, 3);
    lay->setSpacing(4);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("FindPanelClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QStringLiteral("Schließen"));
    m_close->setAccessibleName(QStringLiteral("Suchleiste schließen"));
    m_close->setAutoRaise(true);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FindPanelEdit"));
    m_edit->setClearButtonEnabled(false);
    m_edit->setAccessibleName(QStringLiteral("Suchtext"));
    m_edit->installEventFilter(this);
    m_find = new QPushButton(texts::FindButton, this);
    m_find->setObjectName(QStringLiteral("FindPanelFind"));
    m_clear = new QPushButton(texts::ClearButton, this);
    m_clear->setObjectName(QStringLiteral("FindPanelClear"));
    // The window's own "Löschen" deletes a record; this one only the text to find.
    m_clear->setAccessibleName(QStringLiteral("Suchtext löschen"));
    for (QPushButton* b : {m_find, m_clear})
        b->setAutoDefault(false);
    lay->addWidget(m_close);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_find);
    lay->addWidget(m_clear);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FindPanel::fire);
    // textEdited reports the user's typing, not setText() or clear(), so code that clears the edit
    // calls fire() itself. Each key restarts the timer: with 1000 ms, keys at 0, 400 and 700 ms
    // give one search at 1700 ms.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (m_auto) m_timer->start();
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &FindPanel::fire);
    connect(m_find, &QPushButton::clicked, this, &FindPanel::fire);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_edit->clear();
        fire();
        m_edit->setFocus();
    });
    connect(m_close, &QToolButton::clicked, this, [this] {
        // The emptied text is announced before closeRequested, so that the rows are no longer
        // narrowed when the panel goes.
        if (!m_edit->text().isEmpty()) {
            m_edit->clear();
            fire();
        }
        emit closeRequested();
    });
}

QString FindPanel::text() const {
    return m_edit->text();
}

void FindPanel::setText(const QString& t) {
    m_edit->setText(t);
    // With the mark moved along, neither Enter nor a timer still running searches for the text set
    // here.
    m_lastFired = t;
}

void FindPanel::setInfoText(const QString& t) {
    m_edit->setPlaceholderText(t);
}

void FindPanel::setAutoSearch(bool on, int delayMs) {
    m_auto = on;
    m_timer->setInterval(qMax(0, delayMs));
    // Drops a search still waiting from the last key.
    if (!on) m_timer->stop();
}

void FindPanel::setButtonsVisible(bool on) {
    m_buttons = on;
    m_find->setVisible(on);
    m_clear->setVisible(on);
    m_close->setVisible(on);
}

void FindPanel::fire() {
    m_timer->stop();
    const QString t = m_edit->text();
    if (t == m_lastFired) return;
    // Set before the signal, so that a slot leading back here with the same text ends at the
    // comparison.
    m_lastFired = t;
    emit findRequested(t);
}

bool FindPanel::eventFilter(QObject* o, QEvent* e) {
    if (o == m_edit && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Escape is used up only while there is text to clear; on an empty edit it goes on to the
        // usual handling.
        if (k->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
            m_edit->clear();
            fire();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace grid
