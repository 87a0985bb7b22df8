// kalmora-cli group ...: recipient groups as the window's dialogs and commands use them.
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <optional>

#include "Commands.h"
#include "core/platform/NoDialogPrompter.h"
#include "core/platform/errors.h"
#include "core/recipients/AddressCheck.h"
#include "core/recipients/DuplicateFinder.h"
#include "core/recipients/GroupSchema.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Query.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {
namespace {

using tablestore::Table;

// The text of every UsageError that the group subcommands throw on wrong arguments.
const QString kUsage =
    u"kalmora-cli group create ORDNER NAME [FELD...]\n"
    "       kalmora-cli group info DATEI\n"
    "       kalmora-cli group add DATEI FELD=WERT...\n"
    "       kalmora-cli group list DATEI [--filter TEXT] [--sort FELDLISTE] [--fields A,B,...]\n"
    "       kalmora-cli group check DATEI [--email-field FELD] [--filter TEXT]\n"
    "       kalmora-cli group dups DATEI [--email-field FELD]\n"
    "       kalmora-cli group clear DATEI --yes"_s;

// The window's message boxes, as lines on standard error; questions are answered No.
class ErrorStreamPrompter final : public NoDialogPrompter {
 public:
  explicit ErrorStreamPrompter(const Io& io) : io_(io) {}
  void error(const QString& text) override { io_.errorLine(text); }
  void warning(const QString& text) override { io_.errorLine(text); }
  void information(const QString& text) override { io_.errorLine(text); }
  // Any question a hook asks is declined, so a command run without a person never changes data on
  // a confirmation.
  Answer confirm(const QString&) override { return Answer::No; }

 private:
  // Held by reference: the Io passed in must outlive the prompter.
  const Io& io_;
};

// Options after the file: "--name value" pairs and flags.
struct Options {
  // Arguments that are neither options nor option values, in order; the file name is expected
  // here.
  QStringList rest;
  // A repeated value option keeps its last value.
  QMap<QString, QString> values;
  QStringList flags;
};

// Example: {"k.dat", "--filter", "Ort='Bonn'"} gives rest {"k.dat"} and the filter value. A value
// option at the end, or any unknown argument starting with "--", throws UsageError. The argument
// after a value option is always taken as its value, even if it starts with "--".
Options parseOptions(const Args& args, const QStringList& valueOptions, const QStringList& flagOptions) {
  Options options;
  for (int i = 0; i < args.size(); ++i) {
    if (valueOptions.contains(args[i])) {
      if (i + 1 >= args.size()) throw UsageError{kUsage};
      options.values[args[i]] = args[i + 1];
      ++i;
    } else if (flagOptions.contains(args[i])) {
      options.flags.append(args[i]);
    } else if (args[i].startsWith(u"--"_s)) {
      throw UsageError{kUsage};
    } else {
      options.rest.append(args[i]);
    }
  }
  return options;
}

// An open group with the program's hooks attached, as OpenGroup leaves it.
struct OpenGroup {
  Table table;
  ErrorStreamPrompter prompter;
  recipients::RecipientHooks hooks;

  // Members are built in declaration order, so table and prompter exist before hooks takes them.
  // The hooks are attached before open so they see the opening, the sibling lock needs the
  // description that only an open table has, and the first index becomes current when there is
  // one.
  OpenGroup(const QString& file, const Io& io) : prompter(io), hooks(table, prompter) {
    table.setTableName(QFileInfo(file).absoluteFilePath());
    hooks.attach();
    table.open();
    hooks.setSiblingLock(recipients::isSiblingTable(table.description()));
    if (!table.indexes().isEmpty()) table.setIndexName(table.indexes().front().name);
  }

  // --email-field overrides the field the hooks chose. The result is the name as the table's field
  // reports it, not as typed.
  QString emailField(const Options& options) {
    const QString field = options.values.value(u"--email-field"_s, hooks.emailField());
    if (field.isEmpty())
      throw Error(u"Die Gruppe hat kein Feld mit \"MAIL\" im Namen; wählen Sie es mit --email-field."_s);
    return table.field(field).name();
  }

  void applyFilter(const Options& options) {
    if (!options.values.contains(u"--filter"_s)) return;
    table.setFilter(options.values.value(u"--filter"_s));
    table.setFiltered(true);
  }
};

// The arguments are the folder, the name and then any extra field names. A refusal from
// checkNewGroup goes to standard error with kInvalid; on success the path returned by createGroup
// is printed.
int create(const Args& args, const Io& io) {
  if (args.size() < 2) throw UsageError{kUsage};
  const QString dir = args[0];
  const QString name = args[1];
  const QStringList fields = args.mid(2);
  if (const auto refusal = recipients::checkNewGroup(dir, name, fields)) {
    io.errorLine(refusal->message);
    return kInvalid;
  }
  io.line(recipients::createGroup(dir, name, fields));
  return kOk;
}

// Opens the table without hooks and prints a size only for String fields; a primary index is shown
// as "(primär)" instead of its name.
int info(const Args& args, const Io& io) {
  if (args.size() != 1) throw UsageError{kUsage};
  Table table;
  table.setTableName(QFileInfo(args[0]).absoluteFilePath());
  table.open();
  io.line(u"Beschreibung: "_s + table.description());
  for (const tablestore::FieldInfo& field : table.fields()) {
    io.line(
        u"Feld: %1\t%2\t%3"_s.arg(field.name, tablestore::fieldTypeName(field.type),
                                  field.type == tablestore::FieldType::String ? QString::number(field.size) : u"-"_s));
  }
  for (const tablestore::IndexDef& index : table.indexes()) {
    io.line(u"Index: %1\t%2"_s.arg(index.primary ? u"(primär)"_s : index.name, index.fields));
  }
  io.line(u"Datensätze: "_s + QString::number(table.recordCount()));
  return kOk;
}

// Each assignment is split at its first '=', so "Ort=a=b" sets Ort to "a=b". An assignment with no
// name throws UsageError, which the SilentAbort handler does not catch. A SilentAbort from append
// or post gives kInvalid.
int add(const Args& args, const Io& io) {
  if (args.size() < 2) throw UsageError{kUsage};
  OpenGroup group(args[0], io);
  try {
    group.table.append();
    for (const QString& assignment : args.mid(1)) {
      const qsizetype equals = assignment.indexOf(u'=');
      if (equals <= 0) throw UsageError{kUsage};
      group.table.field(assignment.left(equals)).setAsString(assignment.mid(equals + 1));
    }
    group.table.post();
  } catch (const SilentAbort&) {
    return kInvalid;
  }
  // Prints the new record's LfdNr when the group has that field.
  if (const auto lfdNr = group.table.findField(recipients::kFieldLfdNr)) io.line(lfdNr->asString());
  return kOk;
}

// Sorts before filtering, prints a tab-separated header, then one line per record from first to
// eof in the chosen column order.
int list(const Args& args, const Io& io) {
  const Options options = parseOptions(args, {u"--filter"_s, u"--sort"_s, u"--fields"_s}, {});
  if (options.rest.size() != 1) throw UsageError{kUsage};
  OpenGroup group(options.rest[0], io);
  Table& table = group.table;
  if (options.values.contains(u"--sort"_s)) table.setIndexFieldNames(options.values.value(u"--sort"_s));
  group.applyFilter(options);
  QList<int> columns;
  QStringList header;
  if (options.values.contains(u"--fields"_s)) {
    for (const QString& name : options.values.value(u"--fields"_s).split(u',')) {
      const tablestore::Field field = table.field(name.trimmed());
      columns.append(field.index());
      header.append(field.name());
    }
  } else {
    for (int i = 0; i < table.fieldCount(); ++i) {
      columns.append(i);
      header.append(table.field(i).name());
    }
  }
  io.line(header.join(u'\t'));
  for (table.first(); !table.eof(); table.next()) {
    QStringList values;
    for (int column : columns) values.append(table.field(column).asString());
    io.line(values.join(u'\t'));
  }
  return kOk;
}

int check(const Args& args, const Io& io) {
  const Options options = parseOptions(args, {u"--email-field"_s, u"--filter"_s}, {});
  if (options.rest.size() != 1) throw UsageError{kUsage};
  OpenGroup group(options.rest[0], io);
  const QString field = group.emailField(options);
  group.applyFilter(options);
  const QList<recipients::QuestionableAddress> found = recipients::findQuestionableAddresses(group.table, field);
  for (const recipients::QuestionableAddress& address : found) {
    io.line(u"%1\t%2\t%3\t%4"_s.arg(address.lfdNr, address.address, QString::number(address.code), address.text));
  }
  // Any questionable address gives kInvalid, so scripts can test the exit code alone.
  return found.isEmpty() ? kOk : kInvalid;
}

int dups(const Args& args, const Io& io) {
  const Options options = parseOptions(args, {u"--email-field"_s}, {});
  if (options.rest.size() != 1) throw UsageError{kUsage};
  OpenGroup group(options.rest[0], io);
  // The duplicate search needs the LfdNr field that its output lines start with.
  if (!group.hooks.duplicateFinderVisible()) throw Error(u"Die Gruppe hat kein Feld LfdNr."_s);
  const QString field = group.emailField(options);
  recipients::DuplicateFinder finder(group.table, QDir::tempPath());
  if (!finder.search(field)) throw Error(u"Die Suche nach doppelten Adressen ist fehlgeschlagen."_s);
  Table& result = finder.result();
  if (result.recordCount() == 0) {
    io.line(u"Es wurden keine doppelten Adressen gefunden!"_s);
    return kOk;
  }
  for (result.first(); !result.eof(); result.next()) {
    io.line(result.field(recipients::kFieldLfdNr).asString() + u'\t' + result.field(field).asString());
  }
  return kOk;
}

// Nothing is deleted without --yes. Double quotes in the file name are doubled inside the quoted
// table name, so a name with a quote stays one identifier.
int clear(const Args& args, const Io& io) {
  const Options options = parseOptions(args, {}, {u"--yes"_s});
  if (options.rest.size() != 1) throw UsageError{kUsage};
  if (!options.flags.contains(u"--yes"_s)) {
    io.errorLine(u"Ohne --yes wird nichts gelöscht."_s);
    return kInvalid;
  }
  const QFileInfo file(options.rest[0]);
  tablestore::Query query;
  // The clearing statement of the group commands: the folder with a separator and the name as given.
  query.setSql(u"DELETE FROM \"%1/%2\""_s.arg(file.absolutePath(), file.fileName().replace(u'"', u"\"\""_s)));
  query.prepare();
  query.execSql();
  query.unprepare();
  io.line(u"%1 Empfänger gelöscht"_s.arg(query.rowsAffected()));
  return kOk;
}

}  // namespace

// The first argument picks the subcommand and the rest go to it; an empty or unknown name throws
// UsageError.
int group(const Args& args, const Io& io) {
  static const QMap<QString, int (*)(const Args&, const Io&)> kCommands = {
      {u"create"_s, create}, {u"info"_s, info}, {u"add"_s, add},     {u"list"_s, list},
      {u"check"_s, check},   {u"dups"_s, dups}, {u"clear"_s, clear},
  };
  if (args.isEmpty() || !kCommands.contains(args.front())) throw UsageError{kUsage};
  return kCommands.value(args.front())(args.mid(1), io);
}

}  // namespace kalmora::cli
