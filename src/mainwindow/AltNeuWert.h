#pragma once
// The shape of the small dialogs that change one value of the current address: the old value,
// read-only (AdvEdit1), over the new one (AdvEdit2), OK and "&Abbruch" (BtnAbr1) below; Enter moves on.
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class Form;
}

struct AltNeuWert {
    QLineEdit* alt;
    QLineEdit* neu;
    QPushButton* ok;
    QPushButton* abbruch;
};

// Builds the controls and the layout into `dialog`. `neben` (may be null) stands right of the new value
// and follows it on Tab; the new value takes at most `laenge` characters.
AltNeuWert baueAltNeuWert(ui::Form* dialog, const QString& altText, const QString& neuText, int laenge,
                          const QString& okName, QWidget* neben = nullptr);
