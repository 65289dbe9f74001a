#include "Buttons.h"
#include "EnterKey.h"

#include <QAbstractButton>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {
bool saysSomething(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}
// Keeps the keys that would change a shown-only check box from it.
class NoToggleKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::KeyRelease) return false;
        const int k = static_cast<QKeyEvent*>(ev)->key();
        return k == Qt::Key_Space || k == Qt::Key_Select;
    }
};

// Moves the focus along a row of buttons by the arrow keys; the button that has it is the row's stop
// of the Tab chain. A hidden or disabled button is passed over, and never left as the only stop.
class ArrowRow : public QObject {
public:
    ArrowRow(const QList<QAbstractButton*>& buttons, QObject* parent) : QObject(parent) {
        for (QAbstractButton* b : buttons) {
            m_buttons << b;
            b->setProperty("bvArrowRow", QVariant::fromValue<QObject*>(this));
            b->installEventFilter(this);
        }
        stopAt(nextUsable(0, 1));
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        const int at = int(m_buttons.indexOf(qobject_cast<QAbstractButton*>(obj)));
        if (at < 0) return false;
        switch (ev->type()) {
        case QEvent::FocusIn:
            stopAt(at);
            return false;
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (!usable(m_stop)) stopAt(nextUsable(0, 1));
            return false;
        case QEvent::KeyPress:
            break;
        default:
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(ev);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        int to = -1;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            to = nextUsable(at - 1, -1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            to = nextUsable(at + 1, 1);
            break;
        case Qt::Key_Home:
            to = nextUsable(0, 1);
            break;
        case Qt::Key_End:
            to = nextUsable(int(m_buttons.size()) - 1, -1);
            break;
        default:
            return false;
        }
        if (to >= 0) {
            stopAt(to);
            m_buttons[to]->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

private:
    bool usable(int i) const {
        return i >= 0 && i < m_buttons.size() && m_buttons[i] && m_buttons[i]->isEnabled() &&
               !m_buttons[i]->isHidden();
    }
    int nextUsable(int from, int step) const {
        for (int i = from; i >= 0 && i < m_buttons.size(); i += step)
            if (usable(i)) return i;
        return -1;
    }
    void stopAt(int at) {
        if (at < 0) at = 0;
        m_stop = at;
        for (int i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i]) m_buttons[i]->setFocusPolicy(i == at ? Qt::TabFocus : Qt::NoFocus);
    }
    QList<QPointer<QAbstractButton>> m_buttons;
    int m_stop = 0;
};

// A button that shows no word ("...", an icon) is named by its hint.
void nameByHint(QAbstractButton* b, const QString& hint) {
    if (!saysSomething(b->text()) && !hint.isEmpty()) b->setAccessibleName(hint);
}
} // namespace

QPushButton* button(const QString& caption, const QString& name, QWidget* parent, bool isDefault,
                    const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (isDefault)
        b->setDefault(true);
    else
        b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    nameByHint(b, hint);
    return b;
}

QIcon symbol(const QString& path) {
    // Qt caches the drawn sizes of an icon under the icon's own number: a new QIcon for every
    // window's buttons would add their images to the cache at each opening.
    static QHash<QString, QIcon> symbols;
    auto it = symbols.constFind(path);
    if (it != symbols.constEnd()) return *it;
    if (symbols.size() >= 500) symbols.clear();
    return *symbols.insert(path, QIcon(path));
}

QToolButton* toolButton(const QString& text, const QString& name, QWidget* parent, const QString& hint,
                        const QString& iconPath, Qt::ToolButtonStyle style) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    if (QFile::exists(iconPath)) b->setIcon(symbol(iconPath));
    b->setToolButtonStyle(style);
    b->setAutoRaise(true);
    // Tab reaches it; a click leaves the focus where it is, and Enter goes on from field to field.
    b->setFocusPolicy(Qt::TabFocus);
    enterPassesOver(b);
    nameByHint(b, hint);
    return b;
}

void showOnly(QAbstractButton* b) {
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setFocusPolicy(Qt::TabFocus);
    b->installEventFilter(new NoToggleKeys(b));
}

void arrowRow(const QList<QAbstractButton*>& buttons) {
    if (buttons.isEmpty()) return;
    new ArrowRow(buttons, buttons.first()->parent());
}

void sideButton(QAbstractButton* b, const QString& does) {
    b->setFocusPolicy(Qt::TabFocus);
    enterPassesOver(b);
    if (!does.isEmpty()) b->setAccessibleName(does);
}

bool isCancelButton(const QAbstractButton* b) {
    if (!b) return false;
    const QVariant marked = b->property("bvCancel");
    if (marked.isValid()) return marked.toBool();
    QString t = b->text();
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    return t == QLatin1String("Abbruch") || t == QLatin1String("Abbrechen");
}

void markCancel(QAbstractButton* b) {
    b->setProperty("bvCancel", true);
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

QToolButton* barButton(QWidget* parent, const char* name, const char* icon, const char* text,
                       const char* hint) {
    return toolButton(QString::fromUtf8(text), QLatin1String(name), parent, QString::fromUtf8(hint),
                      QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon)),
                      Qt::ToolButtonTextBesideIcon);
}

} // namespace ui
