#pragma once
// The designer: edits one project file with the names a job defined.

#include "platform/report/Definitions.h"
#include "platform/report/Pages.h"
#include "platform/report/Project.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class QUndoStack;
class QScrollArea;

namespace report {

class DesignerWindow;

// What a new project starts with: the common address names the job defines, laid out as a list
// (a table of columns), a label (the address block) or an index card; names the job lacks are left
// out, and a list of other data gets its first fields as columns.
Project startingProject(ProjectType type, const Definitions& variables, const Definitions& fields);

// The drawing area: the page, the card or one label, with its objects.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerWindow* designer);
    double scale() const; // pixels per mm
    void setZoom(double z);
    QSize sizeHint() const override;

signals:
    void selected(int index);
    void geometryEdited();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QPointF toMm(const QPointF& px) const;
    QRectF toPx(const QRectF& mm) const;
    DesignerWindow* d_;
    double zoom_ = 1.0;
    enum class Drag { None, Move, Resize } drag_ = Drag::None;
    QPointF dragStart_;
    QRectF startRect_;
};

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(ProjectType type, const QString& path, const Definitions& variables,
                   const Definitions& fields, QWidget* parent = nullptr);

    // False (after a message) when the file exists but cannot be read.
    bool load();
    bool save();
    bool isModified() const;

    Project& project() { return project_; }
    const Definitions& variables() const { return vars_; }
    int selectedIndex() const { return selected_; }
    void select(int index);
    int addObject(ObjectKind kind);
    void removeSelected();
    // Inserts the name into the selected object (text at the cursor, a column for a table).
    void insertName(const QString& name, bool field);
    // Pages of the project filled with the sample values.
    std::vector<PreparedPage> samplePages() const;
    void showPreview();
    // Records the current state as one step for undo.
    void commit();
    void refresh();

protected:
    void reject() override;

private:
    void buildUi();
    void fillProperties();
    void fillPageFields();
    void fillObjectList();
    void readProperties();
    void readPageFields();

    ProjectType type_;
    QString path_;
    const Definitions& vars_;
    const Definitions& fields_;
    Project project_;
    Project saved_;
    Project snapshot_;
    int selected_ = -1;
    bool filling_ = false;
    QUndoStack* undo_;
    DesignCanvas* canvas_;
    QScrollArea* scroll_;

    // Objects and names.
    QListWidget* LbObjekte1;
    QTreeWidget* TvNamen1;
    // Page.
    QComboBox* CbFormat1;
    QDoubleSpinBox *SpSeiteBreite1, *SpSeiteHoehe1;
    QComboBox* CbLage1;
    QGroupBox* GbEtikett1;
    QSpinBox *SpSpalten1, *SpZeilen1;
    QDoubleSpinBox *SpRandLinks1, *SpRandOben1, *SpAbstandX1, *SpAbstandY1, *SpEtikettBreite1,
        *SpEtikettHoehe1, *SpVersatzX1, *SpVersatzY1;
    // Object properties.
    QGroupBox* GbEigenschaften1;
    QDoubleSpinBox *SpX1, *SpY1, *SpBreite1, *SpHoehe1, *SpLinie1;
    QPlainTextEdit* EdText1;
    QFontComboBox* CbSchrift1;
    QDoubleSpinBox* SpGroesse1;
    QCheckBox *CbFett1, *CbKursiv1, *CbUmbruch1, *CbGitter1;
    QComboBox *CbAusrichtung1, *CbStrichcode1;
    QTableWidget* TwSpalten1;
    QPushButton *BtnSpalteNeu1, *BtnSpalteWeg1;
};

} // namespace report
