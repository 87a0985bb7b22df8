/*
 * Converts field assignments to and from "target=source" lines, and proposes a first assignment
 * for a group. Reading splits at the first '=' and trims both names. toLines does no escaping, so
 * a round trip keeps an assignment only if its target has no '=' and neither name has surrounding
 * blanks. preassign matches each field by name, then falls back to e-mail aliases for the group's
 * e-mail field.
 */
#include "core/importing/FieldAssignment.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {

QStringList toLines(const QList<FieldAssignment>& assignments) {
  QStringList lines;
  for (const FieldAssignment& assignment : assignments) lines.append(assignment.target + u'=' + assignment.source);
  return lines;
}

QList<FieldAssignment> fromLines(const QStringList& lines) {
  QList<FieldAssignment> assignments;
  for (const QString& line : lines) {
    // Example: " Ort = Stadt=Land " gives the target "Ort" and the source "Stadt=Land".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    FieldAssignment assignment{line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
    if (assignment.target.isEmpty() || assignment.source.isEmpty()) continue;
    assignments.append(std::move(assignment));
  }
  return assignments;
}

QList<FieldAssignment> preassign(const QList<tablestore::FieldInfo>& groupFields, const QStringList& sourceColumns,
                                 const QString& emailField) {
  static const QStringList kEmailNames = {u"E-Mail"_s, u"Email"_s, u"Mail"_s, u"E-Mail-Adresse"_s, u"EMail"_s};
  QList<FieldAssignment> assignments;
  for (const tablestore::FieldInfo& field : groupFields) {
    if (field.type == tablestore::FieldType::AutoInc) continue;
    QString source;
    // The first source column equal to the field name, ignoring case, wins.
    for (const QString& column : sourceColumns) {
      if (column.compare(field.name, Qt::CaseInsensitive) == 0) {
        source = column;
        break;
      }
    }
    // The alias search runs only for the e-mail field, and only when no column has its own name.
    if (source.isEmpty() && !emailField.isEmpty() && field.name.compare(emailField, Qt::CaseInsensitive) == 0) {
      for (const QString& column : sourceColumns) {
        if (kEmailNames.contains(column, Qt::CaseInsensitive)) {
          source = column;
          break;
        }
      }
    }
    // A field without a matching column adds no assignment at all.
    if (!source.isEmpty()) assignments.append({field.name, source});
  }
  return assignments;
}

}  // namespace kalmora::importing
