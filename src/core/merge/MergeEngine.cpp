#include "core/merge/MergeEngine.h"

#include "core/merge/MergePasses.h"
#include "core/merge/MergeTemplate.h"
#include "core/merge/RecordSource.h"
#include "core/platform/Product.h"
#include "core/platform/TextFile.h"
#include "core/settings/Settings.h"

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
    const QString name = record.fieldName(i);
    if (names[i].constData() != name.constData() && names[i] != name) return false;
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

// Puts the lines of text into the list, reusing the list's strings where nobody else holds them,
// so that merging for one recipient after another allocates nothing for the lines.
// Lines end with LF or CR LF when lfOnly is set, otherwise also with a lone CR.
void splitInto(QStringList& lines, const QString& text, bool lfOnly) {
  qsizetype count = 0;
  const auto add = [&](QStringView line) {
    if (count < lines.size()) {
      QString& reused = lines[count];
      reused.resize(0);
      reused.append(line);
    } else {
      lines.append(line.toString());
    }
    ++count;
  };
  if (lfOnly) {
    qsizetype start = 0;
    for (qsizetype lf = text.indexOf(QChar(u'\n')); lf >= 0; lf = text.indexOf(QChar(u'\n'), start)) {
      add(QStringView(text).sliced(start, (lf > start && text[lf - 1] == u'\r' ? lf - 1 : lf) - start));
      start = lf + 1;
    }
    if (start < text.size()) add(QStringView(text).sliced(start));
  } else {
    for (const QString& line : textfile::splitLines(text)) add(line);
  }
  lines.resize(count);
}

// The line that holds the last end tag of this kind (letter case ignored), the tag moved to a line
// of its own when text stands before it; -1 when the page has none.
qsizetype lineOfLastEndTag(QStringList& lines, QLatin1StringView endTag) {
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const qsizetype column = lines[i].lastIndexOf(endTag, -1, Qt::CaseInsensitive);
    if (column < 0) continue;
    if (column == 0) return i;
    lines.insert(i + 1, lines[i].sliced(column));
    lines[i].truncate(column);
    return i + 1;
  }
  return -1;
}

// Text lines at the end of an HTML page's body, each ended by "<BR>": before the page's last
// "</BODY>", before its last "</HTML>" when it has no body end, after its last line when it has
// neither.
void insertIntoHtmlBody(QStringList& lines, const QStringList& textLines) {
  qsizetype at = lineOfLastEndTag(lines, "</body"_L1);
  if (at < 0) at = lineOfLastEndTag(lines, "</html"_L1);
  if (at < 0) at = lines.size();
  for (const QString& line : textLines) lines.insert(at++, line.toHtmlEscaped() + u"<BR>"_s);
}

}  // namespace

const QString& MergeEngine::merge(const QString& text, const RecordSource& record, TextForm form, bool* lineEndsAtLf) {
  // The values go into a list kept between merges, so a merge allocates no list of its own.
  values_.resize(record.fieldCount());
  bool bracketInValue = false;
  bool carriageReturnInValue = false;
  for (int i = 0; i < record.fieldCount(); ++i) {
    values_[i] = record.fieldText(i);
    // Values are short: one look at each character answers both questions.
    for (const QChar ch : std::as_const(values_[i])) {
      bracketInValue = bracketInValue || ch == u'[' || ch == u']';
      carriageReturnInValue = carriageReturnInValue || ch == u'\r';
    }
    // Escaping adds neither brackets nor line ends, so both answers hold for the escaped value.
    if (form != TextForm::Plain) values_[i] = escapedFor(form, values_[i]);
  }
  const MergeTemplate& parsed = templateFor(text, record);
  if (lineEndsAtLf) *lineEndsAtLf = parsed.lineEndsAtLf() && !carriageReturnInValue;
  if (!parsed.usable() || bracketInValue) {
    merged_ = mergeByPasses(text, record, clock_, form);
  } else {
    parsed.merge(values_, clock_, merged_);
  }
  return merged_;
}

void MergeEngine::mergeMail(QStringList& lines, const QString& text, const RecordSource& record, TextForm form) {
  bool lineEndsAtLf = false;
  const QString& merged = merge(text, record, form, &lineEndsAtLf);
  splitInto(lines, merged, lineEndsAtLf);
  if (!settings_.flag(Key::AppendFooter)) return;
  if (form == TextForm::Html) {
    insertIntoHtmlBody(lines, footerLines());
  } else {
    lines += footerLines();
  }
}

void MergeEngine::mergeSubject(QString& result, const QString& text, const RecordSource& record) {
  result = merge(text, record, TextForm::Plain);
}

}  // namespace kalmora
