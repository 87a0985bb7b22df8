#pragma once

// What a recipient group is: the standard fields, the rules for user fields, the
// three indexes, the checks of the new-group dialog and the creation of a group.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/tablestore/TableDefs.h"

namespace kalmora::recipients {

inline const QString kFieldSelektiert = QStringLiteral("Selektiert");
inline const QString kFieldLfdNr = QStringLiteral("LfdNr");
inline const QString kFieldName = QStringLiteral("Name");
inline const QString kFieldEmail = QStringLiteral("EMail Adresse");

// The size of a user field: 215 characters when its upper-cased name contains "LINK", else 50.
int userFieldSize(const QString& name);

// The user fields in the order typed: empty lines skipped, a name that repeats an earlier one
// without regard to case dropped.
QStringList collectUserFields(const QStringList& lines);

// Selektiert (Boolean), LfdNr (auto-increment), Name (50), EMail Adresse (60), then the user fields.
QList<tablestore::FieldDef> groupFieldDefs(const QStringList& userFields);

// Primary on LfdNr; ByName on Name; Adresse on "Email Adresse" (stored in that spelling).
QList<tablestore::IndexDef> groupIndexDefs();

// A refusal of the new-group dialog: its German message, and whether the focus goes to the
// group name field.
struct NewGroupRefusal {
  QString message;
  bool focusGroupName = false;
};

// The new-group dialog's checks in their order. An empty line of the field list is skipped; a
// user field named like a standard field is refused after the three tests of its line.
std::optional<NewGroupRefusal> checkNewGroup(const QString& groupDir, const QString& groupName,
                                             const QStringList& fieldLines);

// Creates the group's table file groupDir/groupName.dat with the standard and user fields and the
// three indexes (after the checks passed); returns its path. Creates nothing when the file exists.
QString createGroup(const QString& groupDir, const QString& groupName, const QStringList& fieldLines);

}  // namespace kalmora::recipients
