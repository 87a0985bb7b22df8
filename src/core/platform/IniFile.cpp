/*
 * Keeps an INI text as its list of lines and finds everything by scanning those lines afresh on
 * each call. A section runs from its header to the next header, and keys are searched only inside
 * that span. Reads and writes share one search, so of duplicate sections or keys the first is both
 * read and overwritten. load and save convert through TextFile.
 */
#include "core/platform/IniFile.h"

#include <QFileInfo>

#include "core/platform/TextFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

std::optional<QStringView> sectionName(QStringView line) {
  line = line.trimmed();
  if (!line.startsWith(u'[')) return std::nullopt;
  const qsizetype close = line.indexOf(u']');
  if (close < 0) return std::nullopt;
  // Text after ']' is ignored, and "[ Name ]" yields "Name".
  return line.sliced(1, close - 1).trimmed();
}

bool isComment(QStringView line) {
  line = line.trimmed();
  return line.startsWith(u';') || line.startsWith(u'#');
}

std::optional<QStringView> keyName(QStringView line) {
  if (isComment(line)) return std::nullopt;
  const qsizetype eq = line.indexOf(u'=');
  // A line without '=', or one that starts with it, is no key.
  if (eq <= 0) return std::nullopt;
  return line.first(eq).trimmed();
}

// Used for both section and key names, so "[Mail]" and "[MAIL]" are the same section.
bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

std::optional<int> parseDecimal(QStringView text) {
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  // toInt fails on anything other than a sign and digits, and on values outside int: " -12 " gives
  // -12, while "12a" and "99999999999" give nothing.
  const int value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

IniFile IniFile::load(const QString& path) {
  if (!QFileInfo::exists(path)) return IniFile();
  return IniFile(textfile::readLines(path));
}

void IniFile::save(const QString& path) const { textfile::writeLines(path, lines_); }

std::optional<IniFile::SectionSpan> IniFile::findSection(QStringView section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const auto name = sectionName(lines_[i]);
    if (!name || !sameName(*name, section)) continue;
    qsizetype end = i + 1;
    while (end < lines_.size() && !sectionName(lines_[end])) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

qsizetype IniFile::findKey(const SectionSpan& span, QStringView key) const {
  for (qsizetype i = span.header + 1; i < span.end; ++i) {
    const auto name = keyName(lines_[i]);
    if (name && sameName(*name, key)) return i;
  }
  return -1;
}

bool IniFile::hasSection(QStringView section) const { return findSection(section).has_value(); }

std::optional<QString> IniFile::value(QStringView section, QStringView key) const {
  const auto span = findSection(section);
  if (!span) return std::nullopt;
  const qsizetype line = findKey(*span, key);
  if (line < 0) return std::nullopt;
  const QString& text = lines_[line];
  // Everything after the first '=' is kept untrimmed: "Pass = x " reads as " x ".
  return text.sliced(text.indexOf(u'=') + 1);
}

QString IniFile::readString(QStringView section, QStringView key, const QString& fallback) const {
  return value(section, key).value_or(fallback);
}

int IniFile::readInteger(QStringView section, QStringView key, int fallback) const {
  const auto text = value(section, key);
  if (!text) return fallback;
  return parseDecimal(*text).value_or(fallback);
}

bool IniFile::readBool(QStringView section, QStringView key, bool fallback) const {
  // The fallback goes in as 1 or 0, so a missing or non-numeric value returns it unchanged.
  return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(QStringView section, QStringView key, const QString& value) {
  // A line break would split the value into separate lines when the file is read again.
  if (value.contains(u'\r') || value.contains(u'\n')) {
    throw ValueError(u"Der Wert für \"%1\" enthält einen Zeilenumbruch und kann nicht gespeichert werden."_s.arg(key));
  }
  const QString line = key.toString() + u'=' + value;
  const auto span = findSection(section);
  if (!span) {
    lines_.append(u'[' + section.toString() + u']');
    lines_.append(line);
    return;
  }
  if (const qsizetype existing = findKey(*span, key); existing >= 0) {
    // The whole line is replaced, so the spacing around '=' and the key's spelling become the
    // caller's.
    lines_[existing] = line;
    return;
  }
  // After the section's last non-blank line, so blank lines before the next section stay there.
  qsizetype insertAt = span->end;
  while (insertAt > span->header + 1 && lines_[insertAt - 1].trimmed().isEmpty()) --insertAt;
  // Example: for "[A]", "a=1", "", "[B]" the span ends at 3. insertAt steps back to 2, so the new
  // key lands after "a=1" and the blank line before "[B]" stays.
  lines_.insert(insertAt, line);
}

void IniFile::writeInteger(QStringView section, QStringView key, int value) {
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(QStringView section, QStringView key, bool value) {
  writeString(section, key, value ? u"1"_s : u"0"_s);
}

}  // namespace kalmora
