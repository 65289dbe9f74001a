#pragma once
// The e-mail log: what the serial e-mail run logged (eMailP1), with the text and attachments of each
// message (eProto1); one entry or the whole log deleted. Works on the log database (alias ADREMAIL)
// that the e-mail centre keeps connected.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QLineEdit;
class QTabWidget;
class QTextEdit;
class QToolButton;
namespace grid {
class DataGrid;
}

class TEMailProtokoll1 : public ui::Form {
    Q_OBJECT
public:
    explicit TEMailProtokoll1(QWidget* owner = nullptr);
    ~TEMailProtokoll1() override;

    QToolButton *SBtnEnde1, *SBtnDel1, *SBtnDelAll1;
    QTabWidget* PageControl1;
    grid::DataGrid* DBGrid1;
    QTextEdit* DBRichEdit1;
    QLineEdit* DBEdit[7] = {}; // "Anhang 1" .. "Anhang 6"
    db::Query tbleMailP1;      // the visible log
    db::Query tbleProto1;      // text and attachments of the current entry

    void SBtnDel1Click();
    void SBtnDelAll1Click();

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate() override;
    void FormClose();
    void zeigeEintrag();
    bool logLeer();
    void neuLesen();
    bool m_geschlossen = false;
};
