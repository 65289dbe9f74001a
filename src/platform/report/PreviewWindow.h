#pragma once
// The preview of prepared pages.

#include "platform/report/Pages.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QPushButton;

namespace report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const std::vector<PreparedPage>& pages, const QString& title, QWidget* parent = nullptr);

    int currentPage() const { return page_; } // from 0
    void showPage(int index);
    void setZoom(double factor); // 1.0 = actual size
    double zoom() const { return zoom_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void render();
    void applyZoomChoice();
    void printPages();
    void savePdf();

    const std::vector<PreparedPage>& pages_;
    int page_ = 0;
    double zoom_ = 1.0;
    bool fitPending_ = false;
    QScrollArea* scroll_;
    QLabel* canvas_;
    QSpinBox* SpSeite1;
    QLabel* LblSeiten1;
    QComboBox* CbZoom1;
    QToolButton *BtnErste1, *BtnZurueck1, *BtnWeiter1, *BtnLetzte1;
    QPushButton *BtnDrucken1, *BtnPdf1, *BtnSchliessen1;
};

} // namespace report
