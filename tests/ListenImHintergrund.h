#pragma once
// While it lives, every list is read by a worker, as on a file of a million addresses.
#include "platform/db/DataSet.h"

struct ListenImHintergrund {
    qint64 vorher = db::DataSet::backgroundKeyThreshold();
    ListenImHintergrund() { db::DataSet::setBackgroundKeyThreshold(0); }
    ~ListenImHintergrund() { db::DataSet::setBackgroundKeyThreshold(vorher); }
    ListenImHintergrund(const ListenImHintergrund&) = delete;
    ListenImHintergrund& operator=(const ListenImHintergrund&) = delete;
};
