#pragma once

// The recipient view's tests share these: a group of three recipients, tables made as other
// programs make them, opening through "Öffnen..." and reading back what a file holds.
#include <QAction>
#include <QMenu>
#include <QRegularExpression>

#include "MainWindowFixture.h"
#include "core/tablestore/Table.h"
#include "ui/recipients/RecipientModel.h"

namespace kalmora::test {

using namespace Qt::Literals::StringLiterals;

inline QAction* command(MainWindow& window, const QString& name) {
  auto* action = window.findChild<QAction*>(name);
  if (!action) qFatal("no command %s", qPrintable(name));
  return action;
}

inline const QList<QVariantMap> kThree = {
    {{u"Name"_s, u"Anna Berg"_s}, {u"EMail Adresse"_s, u"anna@example.de"_s}, {u"Selektiert"_s, true}},
    {{u"Name"_s, u"Bernd Kurz"_s}, {u"EMail Adresse"_s, u"bernd@example.de"_s}, {u"Selektiert"_s, false}},
    {{u"Name"_s, u"Carla Falsch"_s}, {u"EMail Adresse"_s, u"carla(at)example.de"_s}, {u"Selektiert"_s, false}},
};

inline QString kunden(const MainWindowFixture& f) {
  return kalmora::test::makeGroup(f.folders.groupDir, u"Kunden"_s, {u"Ort"_s}, kThree);
}

// A group file with its own fields and indexes, as other programs make them.
inline QString makeTable(const QString& path, const QList<kalmora::tablestore::FieldDef>& fields,
                         const QList<kalmora::tablestore::IndexDef>& indexes, const QStringList& names,
                         const QString& description = {}) {
  kalmora::tablestore::Table table;
  table.setTableName(path);
  table.fieldDefs() = fields;
  table.indexDefs() = indexes;
  table.createTable(description);
  table.open();
  for (const QString& name : names) {
    table.append();
    table.field(u"Name"_s).setAsString(name);
    table.post();
  }
  return path;
}

// Opens the group through "Öffnen..." in the recipient view.
inline MainWindow& openThroughDialog(MainWindowFixture& f, const QString& path) {
  MainWindow& window = f.window ? *f.window : f.start();
  window.sideBarButtonClick(u"Empfänger"_s);
  f.prompter.fileChoice = path;
  f.prompter.shown.clear();
  command(window, u"mnuOeffnen"_s)->trigger();
  return window;
}

inline QStringList captions(const QMenu* menu) {
  QStringList result;
  for (const QAction* action : menu->actions()) result.append(action->text());
  return result;
}

inline QStringList columns(const RecipientModel* model) {
  QStringList names;
  for (int c = 0; c < model->columnCount(); ++c)
    names.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  return names;
}

// The value stored in the file, read by a table of its own.
inline QVariant storedValue(const QString& path, int row, const QString& field) {
  kalmora::tablestore::Table table;
  table.setTableName(path);
  table.open();
  table.setRecordNumber(row + 1);
  return table.field(field).value();
}

inline QStringList errors(const kalmora::test::RecordingPrompter& prompter) {
  return prompter.shown.filter(QRegularExpression(u"^error: "_s));
}

inline const QStringList kGroupCommands = {u"mnuAlleAus"_s,    u"mnuAlleAb"_s,     u"mnuInvert"_s, u"mnuFilter"_s,
                                           u"mnuDeleteAll"_s,  u"mnuEmailCheck"_s, u"mnuImport"_s, u"mnuImportGroup"_s,
                                           u"mnuAdressBook"_s, u"mnuSenden"_s,     u"mnuPreview"_s};

}  // namespace kalmora::test
