#pragma once
// Pieces the three change prompts share: read-only and editable boxes, labels above them.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace abgleich::prompt {

inline QLineEdit* anzeige(const QString& name, QWidget* parent, bool zentriert) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    if (zentriert) e->setAlignment(Qt::AlignCenter);
    return e;
}

inline QLineEdit* eingabe(const QString& name, QWidget* parent, bool zentriert) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (zentriert) e->setAlignment(Qt::AlignCenter);
    return e;
}

// Label above its box, as the prompts show them.
inline void zeile(QVBoxLayout* l, const QString& text, QWidget* feld, QWidget* daneben = nullptr) {
    auto* label = new QLabel(text);
    label->setBuddy(feld);
    l->addWidget(label);
    if (!daneben) {
        l->addWidget(feld);
        return;
    }
    auto* h = new QHBoxLayout;
    h->addWidget(feld, 1);
    h->addWidget(daneben);
    l->addLayout(h);
}

} // namespace abgleich::prompt
