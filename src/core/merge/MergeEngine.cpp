#include "merge/MergeEngine.h"

#include "merge/MergePasses.h"
#include "merge/MergeTemplate.h"
#include "merge/RecordSource.h"
#include "platform/Product.h"
#include "platform/TextFile.h"
#include "settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

MergeEngine::MergeEngine(const Clock& clock, const Settings& settings) : clock_(clock), settings_(settings) {}

MergeEngine::~MergeEngine() = default;

QStringList MergeEngine::footerLines() {
  return {QString(), u"Diese E-Mail wurde erstellt mit %1 %2 von %3."_s.arg(kProductName, kProductVersion, kMakerName),
          u"%1: Serien-E-Mails, Homepage: %2"_s.arg(kProductName, kWebSite)};
}

bool MergeEngine::Parsed::matches(const QString& text, const RecordSource& record) const {
  if (!parsed) return false;
  // The same body comes in again and again: compare the shared text before its characters.
  const QString& known = parsed->text();
  if (known.constData() != text.constData() && known != text) return false;
  const QStringList& names = parsed->fieldNames();
  if (names.size() != record.fieldCount()) return false;
  for (int i = 0; i < record.fieldCount(); ++i) {
    if (names[i] != record.fieldName(i)) return false;
  }
  return true;
}

const MergeTemplate& MergeEngine::templateFor(const QString& text, const RecordSource& record) {
  for (const Parsed& recent : recent_) {
    if (recent.matches(text, record)) return *recent.parsed;
  }
  QStringList names;
  for (int i = 0; i < record.fieldCount(); ++i) names.append(record.fieldName(i));
  Parsed& slot = recent_[nextSlot_];
  nextSlot_ = 1 - nextSlot_;
  slot.parsed = std::make_unique<MergeTemplate>(text, names);
  return *slot.parsed;
}

namespace {

// Splits text whose lines all end with LF or CR LF: a search for LF is faster than a look at
// every character.
QStringList splitAtLf(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype lf = text.indexOf(QChar(u'\n')); lf >= 0; lf = text.indexOf(QChar(u'\n'), start)) {
    const qsizetype end = lf > start && text[lf - 1] == u'\r' ? lf - 1 : lf;
    lines.append(text.sliced(start, end - start));
    start = lf + 1;
  }
  if (start < text.size()) lines.append(text.sliced(start));
  return lines;
}

}  // namespace

QString MergeEngine::merge(const QString& text, const RecordSource& record, bool* lineEndsAtLf) {
  // The values go into a list kept between merges, so a merge allocates no list of its own.
  values_.resize(record.fieldCount());
  bool bracketInValue = false;
  bool carriageReturnInValue = false;
  for (int i = 0; i < record.fieldCount(); ++i) {
    values_[i] = record.fieldText(i);
    bracketInValue = bracketInValue || MergeTemplate::hasBracket(values_[i]);
    carriageReturnInValue = carriageReturnInValue || values_[i].contains(QChar(u'\r'));
  }
  const MergeTemplate& parsed = templateFor(text, record);
  if (lineEndsAtLf) *lineEndsAtLf = parsed.lineEndsAtLf() && !carriageReturnInValue;
  if (!parsed.usable() || bracketInValue) return mergeByPasses(text, record, clock_);
  return parsed.merge(values_, clock_);
}

void MergeEngine::MergeMail(QStringList& lines, const QString& text, const RecordSource& record) {
  bool lineEndsAtLf = false;
  const QString merged = merge(text, record, &lineEndsAtLf);
  lines = lineEndsAtLf ? splitAtLf(merged) : textfile::splitLines(merged);
  if (settings_.flag(Key::Kalmora)) lines += footerLines();
}

void MergeEngine::MergeSubject(QString& result, const QString& text, const RecordSource& record) {
  result = merge(text, record);
}

}  // namespace kalmora
