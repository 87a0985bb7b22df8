// kalmora-cli import: the import wizard's run without its pages.
#include <QFileInfo>

#include "Commands.h"
#include "StreamPrompter.h"
#include "core/importers/TextDecoding.h"
#include "core/importing/FieldAssignment.h"
#include "core/importing/ImportRun.h"
#include "core/importing/ImportSpec.h"
#include "core/platform/errors.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {
namespace {

const QString kUsage =
    u"kalmora-cli import GRUPPE.dat DATEI [--format FORMAT] [--sheet N] [--delimiter ZEICHEN] "
    "[--encoding ZEICHENSATZ] [--map FELD=SPALTE]... [--update-by-name] [--yes]"_s;

struct ImportOptions {
  QString group, file, format, sheet, delimiter, encoding;
  QStringList maps;
  bool updateByName = false;
  bool yes = false;
};

ImportOptions parse(const Args& args) {
  ImportOptions o;
  QStringList positional;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == u"--yes"_s) {
      o.yes = true;
    } else if (a == u"--update-by-name"_s) {
      o.updateByName = true;
    } else if (a == u"--format"_s && hasValue) {
      o.format = args[++i];
    } else if (a == u"--sheet"_s && hasValue) {
      o.sheet = args[++i];
    } else if (a == u"--delimiter"_s && hasValue) {
      o.delimiter = args[++i];
    } else if (a == u"--encoding"_s && hasValue) {
      o.encoding = args[++i];
    } else if (a == u"--map"_s && hasValue) {
      o.maps.append(args[++i]);
    } else if (!a.startsWith(u"--"_s)) {
      positional.append(a);
    } else {
      throw UsageError{kUsage};
    }
  }
  if (positional.size() != 2) throw UsageError{kUsage};
  o.group = positional[0];
  o.file = positional[1];
  return o;
}

// The guessed spec with the options of the call laid over it.
importing::ImportSpec specFor(const ImportOptions& o) {
  importing::ImportSpec spec = importing::guessSpec(o.file);
  if (!o.format.isEmpty() && !importing::setFormatByName(spec, o.format)) {
    throw FormatError(u"Das Format \"%1\" ist unbekannt."_s.arg(o.format));
  }
  if (!o.sheet.isEmpty()) {
    bool ok = false;
    const int sheet = o.sheet.toInt(&ok);
    if (!ok || sheet < 1) throw UsageError{kUsage};
    spec.sheet = sheet - 1;
  }
  if (!o.delimiter.isEmpty()) {
    if (o.delimiter.compare(u"tab"_s, Qt::CaseInsensitive) == 0 || o.delimiter == u"\\t"_s) {
      spec.text.delimiter = u'\t';
    } else if (o.delimiter.size() == 1) {
      spec.text.delimiter = o.delimiter.front();
    } else {
      throw UsageError{kUsage};
    }
  }
  if (!o.encoding.isEmpty()) {
    const std::optional<importers::Encoding> encoding = importers::encodingForName(o.encoding);
    if (!encoding) throw FormatError(u"Der Zeichensatz \"%1\" ist unbekannt."_s.arg(o.encoding));
    spec.text.encoding = *encoding;
  }
  if (o.updateByName) spec.mode = importing::ImportMode::UpdateByName;
  return spec;
}

}  // namespace

// Exit status 0 when every row was imported, 1 when rows were refused or the file ended in an
// error, 2 when nothing could be read.
int importFile(const Args& args, const Io& io) {
  const ImportOptions o = parse(args);
  for (const QString& map : o.maps) {
    if (importing::fromLines({map}).isEmpty()) throw UsageError{kUsage};
  }
  // The error question is answered Yes with --yes, No without; the closing message is the result.
  StreamPrompter prompter(io, o.yes, [](const QString&) { return true; });
  try {
    // A group read while it grows would never end.
    if (QFileInfo(o.file).canonicalFilePath() == QFileInfo(o.group).canonicalFilePath()) {
      throw FormatError(u"Die Gruppe \"%1\" kann nicht in sich selbst importiert werden."_s.arg(o.group));
    }
    const importing::ImportSpec spec = specFor(o);
    tablestore::Table table;
    recipients::RecipientHooks hooks(table, prompter);
    hooks.attach();
    recipients::openGroupTable(table, hooks, QFileInfo(o.group).absoluteFilePath());
    const std::unique_ptr<importers::RowSource> source = importing::openSource(o.file, spec);

    importing::ImportRun run(table, prompter);
    run.assignments = o.maps.isEmpty() ? importing::preassign(table.fields(), source->columnNames(), hooks.emailField())
                                       : importing::fromLines(o.maps);
    run.mode = spec.mode;
    // Imported records are taken as they come: neither checked nor selected.
    const recipients::HookPause pause(hooks, true);
    const importing::ImportResult result = run.run(*source);
    return result.errors == 0 && !result.cancelled ? kOk : kInvalid;
  } catch (const Error& e) {
    prompter.error(e.message());
  } catch (const SilentAbort&) {
    // Its message has been shown.
  }
  return kFailed;
}

}  // namespace kalmora::cli
