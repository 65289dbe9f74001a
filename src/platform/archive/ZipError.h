#pragma once
// libzip's error as this layer's Error: damaged archive, full disk, cancel or other failure. For the
// files of this folder only.
#include "platform/archive/Archive.h"

#include <QString>

#include <zip.h>

namespace archive {

Error errorOf(const zip_error_t* e, const QString& what, const QString& entry = {});

} // namespace archive
