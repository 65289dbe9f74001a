#pragma once
// Date range under the caller's caption; on OK the range is in DatumVon and DatumBis.
//
// Caller: create without owner, set the caption, ui::execModal(); take DatumVon/DatumBis when it
// returns QDialog::Accepted.
#include "core/StatDat1.h"

class TGetDatum1 : public TDatumsbereich {
    Q_OBJECT
public:
    explicit TGetDatum1(QWidget* parent = nullptr);

protected:
    void FormShow() override;

private:
    void BtnOk1Click();
};

extern TGetDatum1* GetDatum1;
