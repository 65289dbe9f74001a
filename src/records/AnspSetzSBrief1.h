#pragma once
// "Ansprechparter": sets or clears one serial flag (letter or e-mail) on every contact person of the
// address file, as the check box says, with a progress bar. The table is opened when the dialog shows;
// "&OK" does nothing when it could not be opened.
#include "platform/db/Table.h"
#include "platform/ui/Form.h"
#include "records/AnsprechSerie.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

class TAnspSetzSerie : public ui::Form {
    Q_OBJECT
public:
    QCheckBox* cxCheckBox1;
    QProgressBar* cxProgressBar1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;
    db::Table tblTable1;

    // "&OK": the flag as ticked on every row, then "...fertig..." and OK.
    void setzeFuerAlle();

public slots:
    void done(int r) override;

protected:
    TAnspSetzSerie(const QString& datei, ansprechserie::Flag flag, const char* name, const char* text,
                   QWidget* owner);

private:
    void FormActivate() override;
    QString m_datei;
    ansprechserie::Flag m_flag;
};

class TAnspSetzSBrief1 : public TAnspSetzSerie {
    Q_OBJECT
public:
    explicit TAnspSetzSBrief1(const QString& datei, QWidget* owner = nullptr);
    void SetSerienbriefForAll() { setzeFuerAlle(); }
};

class TAnspSetzsemail1 : public TAnspSetzSerie {
    Q_OBJECT
public:
    explicit TAnspSetzsemail1(const QString& datei, QWidget* owner = nullptr);
    void SetSerienEMailForAll() { setzeFuerAlle(); }
};
