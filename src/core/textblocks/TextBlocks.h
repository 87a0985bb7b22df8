#pragma once

// The text block table "Texte.dat": the fields Name and Baustein.

#include <QString>

#include "core/tablestore/Table.h"

namespace kalmora::textblocks {

inline const QString kTextBlockFile = QStringLiteral("Texte.dat");
inline const QString kFieldName = QStringLiteral("Name");
inline const QString kFieldBaustein = QStringLiteral("Baustein");

// Points the table at programDir/Texte.dat, creates the file empty when it is missing (Name:
// string of 100 characters, Baustein: memo, index ByName on Name), and opens it.
void openTextBlocks(tablestore::Table& table, const QString& programDir);

// The quick finder: moves to the first entry whose Name begins with the text without regard to
// case; false, and the current entry stays, when none does.
bool findTextBlock(tablestore::Table& table, const QString& prefix);

}  // namespace kalmora::textblocks
