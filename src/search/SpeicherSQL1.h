#pragma once
// The name dialog of a saved statement ("SQL-Anweisung speichern"): the name dialog of the saved
// filters over the file's statements (column Bemerkung), without a description.
#include "search/SpeicherFilter1.h"

class TSpeicherSQL1 : public TSpeicherFilter1 {
    Q_OBJECT
public:
    explicit TSpeicherSQL1(db::Table& tabelle, QWidget* owner = nullptr);
};
