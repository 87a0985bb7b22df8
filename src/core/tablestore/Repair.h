#pragma once

#include <QString>

namespace kalmora::tablestore {

// Rebuilds a damaged table (a TableError whose code isRepairCode) from whatever can still be
// read: its definitions and every readable record, each with its row id, so LfdNr stays. A
// damaged file header is mended first. The damaged file is kept beside the table as
// "<file>.defekt"; the table file is then the rebuilt one. Returns the number of records saved.
// The table must be closed. Raises kRepairFailed when not even the definitions can be read.
int repairTable(const QString& filePath);

}  // namespace kalmora::tablestore
