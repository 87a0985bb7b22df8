#pragma once

#include <QStringList>
#include <exception>

#include "Groups.h"
#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"
#include "ui/diagnostics/CommandBoundary.h"

namespace kalmora::test {

// A group "Kunden" made in a folder of its own and opened as the main window opens it: the
// record hooks attached (the before-post check answers through the recording prompter), the
// e-mail field chosen. Errors that reach the command boundary are collected in `reported`.
struct OpenedGroup {
  OpenedGroup(const QStringList& userFields, const QList<QVariantMap>& records) {
    path = makeGroup(folder.dir(), QStringLiteral("Kunden"), userFields, records);
    hooks.attach();
    recipients::openGroupTable(table, hooks, path);
    setErrorReporter([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const Error& e) {
        reported.append(e.message());
      } catch (const std::exception& e) {
        reported.append(QString::fromUtf8(e.what()));
      }
    });
  }
  ~OpenedGroup() { setErrorReporter(nullptr); }

  // The stored value of a field in the record with that LfdNr, read through a table of its own.
  QString stored(qint64 lfdNr, const QString& field) const {
    tablestore::Table reader;
    reader.setTableName(path);
    reader.open();
    return reader.locate(QStringLiteral("LfdNr"), lfdNr) ? reader.field(field).asString() : QString();
  }

  TempFolder folder;
  QString path;
  RecordingPrompter prompter;
  tablestore::Table table;
  recipients::RecipientHooks hooks{table, prompter};
  QStringList reported;
};

// A record of the standard fields.
inline QVariantMap recipient(const QString& name, const QString& address) {
  return {{QStringLiteral("Name"), name}, {QStringLiteral("EMail Adresse"), address}};
}

}  // namespace kalmora::test
