#pragma once
// libzip's error as this layer's Error: damaged archive, full disk, cancel or other failure. For the
// files of this folder only.
#include "platform/archive/Archive.h"

#include <QString>

#include <zip.h>

namespace archive {

Error errorOf(const zip_error_t* e, const QString& what, const QString& entry = {});

// Throws NotPlain (Unsafe for a link) when the entry's Unix attributes make it anything but a plain
// file or folder: a device, a FIFO, a socket or a link. Entries without Unix attributes are plain.
void refuseSpecial(zip_t* z, zip_uint64_t index, const QString& name, const QString& archivePath);

} // namespace archive
