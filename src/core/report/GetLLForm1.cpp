#include "core/report/GetLLForm1.h"

TGetLLForm1* GetLLForm1 = nullptr;

TGetLLForm1::TGetLLForm1(QWidget* parent)
    : TRadioWahl(
          parent, "GetLLForm1", QStringLiteral("Formularart"),
          {QStringLiteral("&Etikett..."), QStringLiteral("&Karteikarte..."), QStringLiteral("&Liste...")}, 1,
          0, false, 260) {
    // No system menu: only the title and the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setItemIndex(0);
}
