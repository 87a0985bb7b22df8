/*
 * Runs one import from a row source into a group. The assignments are resolved to positions first,
 * so an unknown field or column fails before anything is written. Each row's texts are converted
 * with importValue and then appended through one BulkWriter. In UpdateByName mode, a row whose
 * "Name" matches an existing record updates that record instead. A read error stops the run. A
 * conversion or write error is counted, and the prompter decides whether to go on. Cancellation is
 * checked before each row, and progress is reported at most every 50 ms.
 */
#include "core/importing/ImportRun.h"

#include <QElapsedTimer>
#include <optional>
#include <vector>

#include "core/importing/ValueConversion.h"
#include "core/platform/errors.h"
#include "core/tablestore/BulkWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using tablestore::FieldInfo;
using tablestore::FieldType;

constexpr qint64 kProgressIntervalMs = 50;
const QString kKeyField = u"Name"_s;

struct Column {
  int field;         // in the group's field order
  qsizetype source;  // in the source's column order
};

qsizetype indexOf(const QStringList& names, const QString& name) {
  // An exact match wins over a case-insensitive one, so with "Name" and "name" both present,
  // "Name" finds itself.
  const qsizetype exact = names.indexOf(name);
  if (exact >= 0) return exact;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// The assignments as positions; auto-increment fields are numbered by the table and skipped.
std::vector<Column> resolve(const QList<FieldAssignment>& assignments, const QList<FieldInfo>& fields,
                            const QStringList& columns) {
  QStringList fieldNames;
  for (const FieldInfo& field : fields) fieldNames.append(field.name);
  std::vector<Column> resolved;
  for (const FieldAssignment& assignment : assignments) {
    // Both names are checked before the auto-increment skip, so an assignment to an auto-increment
    // field must still name an existing column.
    const qsizetype field = indexOf(fieldNames, assignment.target);
    if (field < 0) throw FormatError(u"Die Gruppe hat kein Feld \"%1\"."_s.arg(assignment.target));
    const qsizetype source = indexOf(columns, assignment.source);
    if (source < 0) throw FormatError(u"Die Importdatei hat keine Spalte \"%1\"."_s.arg(assignment.source));
    if (fields[field].type == FieldType::AutoInc) continue;
    resolved.push_back({int(field), source});
  }
  return resolved;
}

}  // namespace

ImportRun::ImportRun(tablestore::Table& group, Prompter& prompter) : group_(group), prompter_(prompter) {}

ImportResult ImportRun::run(importers::RowSource& source) {
  const QList<FieldInfo> fields = group_.fields();
  const std::vector<Column> columns = resolve(assignments, fields, source.columnNames());
  QList<int> assignedFields;
  std::optional<int> keyField;
  for (const Column& column : columns) {
    assignedFields.append(column.field);
    // Without the "Name" field among the assignments, or in another mode, keyField stays empty and
    // every row is appended.
    if (mode == ImportMode::UpdateByName && fields[column.field].name.compare(kKeyField, Qt::CaseInsensitive) == 0) {
      keyField = column.field;
    }
  }

  ImportResult result;
  std::optional<QString> readError;
  Answer answer = Answer::Yes;
  QElapsedTimer sinceProgress;
  sinceProgress.start();
  qint64 rowsRead = 0;
  // Reused for every row: assigned fields are overwritten each time, and unassigned fields keep
  // the empty QVariant they start with.
  std::vector<QVariant> values(fields.size());
  QStringList row;
  {
    tablestore::BulkWriter writer(group_);
    while (true) {
      // Checked before each row is read, so a cancel leaves the rows written so far and still
      // finishes the writer.
      if (cancelRequested && cancelRequested()) {
        result.cancelled = true;
        break;
      }
      try {
        // A read error ends the whole run; its message is shown only after the writer has
        // finished.
        if (!source.next(row)) break;
      } catch (const Error& e) {
        readError = e.message();
        ++result.errors;
        result.aborted = true;
        break;
      }
      ++rowsRead;
      try {
        for (const Column& column : columns) {
          static const QString kEmpty;
          // A short row reads its missing columns as empty text.
          const QString& text = column.source < row.size() ? row[column.source] : kEmpty;
          values[column.field] = importValue(text, fields[column.field]);
        }
        // A null key value never looks anything up; that row is appended.
        const std::optional<qint64> existing = keyField && !values[*keyField].isNull()
                                                   ? writer.findExact(*keyField, values[*keyField].toString())
                                                   : std::nullopt;
        if (existing) {
          writer.update(*existing, values, assignedFields);
        } else {
          writer.append(values);
        }
        ++result.imported;
      } catch (const Error& e) {
        ++result.errors;
        // After YesToAll no more questions are asked; errors are still counted.
        if (answer != Answer::YesToAll) {
          answer = prompter_.confirmForAll(u"Zeile %1: %2\nImport mit nächstem Datensatz fortsetzen?"_s.arg(
              QString::number(source.sourceRow()), e.message()));
          // Any answer other than Yes or YesToAll aborts; the failed row is already counted.
          if (answer != Answer::Yes && answer != Answer::YesToAll) {
            result.aborted = true;
            break;
          }
        }
      }
      if (onProgress && sinceProgress.elapsed() >= kProgressIntervalMs) {
        // rowsRead counts failed rows too, so progress follows the source rather than the imported
        // count.
        onProgress(rowsRead);
        sinceProgress.restart();
      }
    }
    // finish() runs on every exit from the loop, including cancel and abort, before the writer
    // goes out of scope.
    writer.finish();
  }
  if (readError) prompter_.error(*readError);
  // The summary appears only when at least one row was imported; a run with only errors shows
  // none.
  if (result.imported > 0) {
    prompter_.information(u"%1 Datensätze importiert, dabei Fehler: %2"_s.arg(result.imported).arg(result.errors));
  }
  return result;
}

}  // namespace kalmora::importing
