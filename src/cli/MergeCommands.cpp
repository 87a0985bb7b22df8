/*
 * Merge reads a text file, personalises it for one record built from `--field` pairs, and writes
 * the result as UTF-8 to standard output. The engine gets German date and time formats and either
 * the fixed `--now` instant or the current time. With `--subject` only the text's first line is
 * merged, as a subject; otherwise the whole text is merged as a mail body. rtf2html passes a
 * file's bytes to the preview converter and writes the HTML back as raw bytes.
 */
#include <QDateTime>
#include <ostream>

#include "Commands.h"
#include "core/merge/MergeEngine.h"
#include "core/merge/RecordSource.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/rtf2html/RtfHtml.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {
namespace {

// The clock of the command line: German formats, the time given or the current one.
class GermanClock final : public Clock {
 public:
  explicit GermanClock(std::optional<QDateTime> fixed) : fixed_(std::move(fixed)) {}
  // With `--now` every call returns that same instant, so output can be reproduced; otherwise the
  // current time is read at each call.
  QDateTime now() const override { return fixed_ ? *fixed_ : QDateTime::currentDateTime(); }
  QChar dateSeparator() const override { return u'.'; }
  QChar timeSeparator() const override { return u':'; }
  QString shortDateFormat() const override { return u"dd.MM.yyyy"_s; }
  QString longTimeFormat() const override { return u"HH:mm:ss"_s; }

 private:
  std::optional<QDateTime> fixed_;
};

const QString kMergeUsage =
    u"kalmora-cli merge --text-file DATEI [--subject] [--field NAME=WERT]... [--footer on|off] "
    "[--now JJJJ-MM-TTTHH:MM:SS]"_s;

struct MergeCall {
  QString textFile;
  bool subject = false;
  FieldList record;
  bool footer = true;
  std::optional<QDateTime> now;
};

// Every option except `--subject` consumes the next argument as its value, even an unknown one. A
// missing value or unknown option throws the usage error. The last `--text-file`, `--footer` or
// `--now` wins, while each `--field` is added.
MergeCall parseMerge(const Args& args) {
  MergeCall call;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& option = args[i];
    if (option == u"--subject"_s) {
      call.subject = true;
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError{kMergeUsage};
    const QString& value = args[++i];
    if (option == u"--text-file"_s) {
      call.textFile = value;
    } else if (option == u"--field"_s) {
      const qsizetype eq = value.indexOf(u'=');
      // A missing '=' gives -1 and a leading '=' gives 0, and both are refused. Only the first '='
      // splits, so "a=b=c" gives name a and value "b=c", and "a=" gives an empty value.
      if (eq <= 0) throw UsageError{kMergeUsage};
      call.record.add(value.left(eq), value.mid(eq + 1));
    } else if (option == u"--footer"_s && (value == u"on"_s || value == u"off"_s)) {
      call.footer = value == u"on"_s;
    } else if (option == u"--now"_s) {
      call.now = QDateTime::fromString(value, Qt::ISODate);
      // Text that is not an ISO date and time parses to an invalid QDateTime, which is refused
      // here.
      if (!call.now->isValid())
        throw FormatError(u"\"%1\" ist kein Zeitpunkt der Form JJJJ-MM-TTTHH:MM:SS."_s.arg(value));
    } else {
      throw UsageError{kMergeUsage};
    }
  }
  // `--text-file` is the only required option.
  if (call.textFile.isEmpty()) throw UsageError{kMergeUsage};
  return call;
}

}  // namespace

// merge: the text file personalised for the record given by the fields, as the preview and the
// dispatch runs personalise it.
int merge(const Args& args, const Io& io) {
  MergeCall call = parseMerge(args);
  const QString text = textfile::decode(textfile::readBytes(call.textFile));
  const GermanClock clock(call.now);
  Settings settings;
  // The footer flag is set before the engine is built from these settings.
  settings.setFlag(Key::AppendFooter, call.footer);
  MergeEngine engine(clock, settings);
  QStringList lines;
  if (call.subject) {
    QString subject;
    // value(0) yields an empty string for an empty text, so an empty file merges an empty subject.
    engine.mergeSubject(subject, textfile::splitLines(text).value(0), call.record);
    lines = {subject};
  } else {
    engine.mergeMail(lines, text, call.record);
  }
  io.out << textfile::joinLines(lines).toUtf8().constData();
  return kOk;
}

// rtf2html FILE: the body converted as the program writes it for the browser preview.
int rtf2html(const Args& args, const Io& io) {
  if (args.size() != 1) throw UsageError{u"kalmora-cli rtf2html DATEI"_s};
  // The file's bytes go to the converter undecoded, and the HTML is written as bytes, so nothing
  // is re-encoded.
  const QByteArray html = convertBodyForPreview(textfile::readBytes(args.front()));
  io.out.write(html.constData(), html.size());
  return kOk;
}

}  // namespace kalmora::cli
