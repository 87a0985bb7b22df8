#include "core/recipients/ListCommands.h"

#include <QDir>
#include <QScopeGuard>
#include <vector>

#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Query.h"
#include "core/tablestore/Transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {

namespace {

const QString kSelectedField = u"Selektiert"_s;

}  // namespace

void changeSelection(tablestore::Table& table, RecipientHooks& hooks, SelectionChange change) {
  const int remembered = table.recordNumber();
  table.disableControls();
  const auto restore = qScopeGuard([&] {
    if (table.active() && table.recordCount() > 0) {
      table.setRecordNumber(std::min(std::max(remembered, 1), table.recordCount()));
    }
    table.enableControls();
  });
  const HookPause pause(hooks, false);
  tablestore::Field selected = table.field(kSelectedField);

  // The view may lose records as they change (a filter on Selektiert), so the rows to change
  // are taken by their position before the first change, from the last to the first: a record
  // that leaves the view does not move the ones still to come.
  tablestore::Transaction transaction(table);
  for (int number = table.recordCount(); number >= 1; --number) {
    table.setRecordNumber(number);
    table.edit();
    switch (change) {
      case SelectionChange::All:
        selected.setAsBoolean(true);
        break;
      case SelectionChange::None:
        selected.setAsBoolean(false);
        break;
      case SelectionChange::Invert:
        selected.setAsBoolean(!selected.asBoolean());
        break;
    }
    table.post();
  }
  transaction.commit();
  // The view shows what its filter now admits: under "alle selektierten" the deselected go.
  table.refresh();
}

bool emptyGroup(tablestore::Table& table, Prompter& prompter) {
  if (prompter.confirm(u"Sollen alle Empfänger aus der Datenbank gelöscht werden?"_s) != Answer::Yes) return false;
  if (prompter.confirmWarning(
          u"Sind Sie sicher, dass Sie alle Adressen löschen wollen? Dieser Vorgang kann nicht rückgängig gemacht werden!"_s) !=
      Answer::Yes) {
    return false;
  }
  if (prompter.confirmWarning(
          u"Legen Sie die Hand auf die Bibel und schwören Sie, dass Sie wirklich löschen wollen!"_s) != Answer::Yes) {
    return false;
  }
  tablestore::Query query;
  query.setSql(u"DELETE FROM \""_s + QDir(table.folder()).filePath(table.tableName()) + u"\""_s);
  query.prepare();
  query.execSql();
  query.unprepare();
  table.refresh();
  return true;
}

}  // namespace kalmora::recipients
