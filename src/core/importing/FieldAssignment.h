#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/tablestore/TableDefs.h"

namespace kalmora::importing {

// Which source column fills which group field: the line "target=source" of the wizard's list.
struct FieldAssignment {
  QString target;  // the group's field
  QString source;  // the column of the file

  bool operator==(const FieldAssignment&) const = default;
};

// "target=source", one line each.
QStringList toLines(const QList<FieldAssignment>& assignments);
// Lines split at the first '=' (a field name holds none; a column name may); blanks around the
// names trimmed; lines without '=' or with an empty side are skipped.
QList<FieldAssignment> fromLines(const QStringList& lines);

// The assignment the wizard proposes: every group field gets the source column of the same name
// (compared without regard to case), the group's e-mail field also the first column, in the
// source's order, named "E-Mail", "Email", "Mail", "E-Mail-Adresse" or "EMail". Auto-increment
// fields are never assigned, being numbered by the table itself.
QList<FieldAssignment> preassign(const QList<tablestore::FieldInfo>& groupFields, const QStringList& sourceColumns,
                                 const QString& emailField);

}  // namespace kalmora::importing
