/*
 * Turns one trimmed source cell into a QVariant for a field, chosen by the field's type. Booleans
 * are matched against fixed word lists, and integers go through a strict German-format parser
 * after one euro sign is dropped. Strings are checked against the field's size, and memo text
 * passes through unchanged. Any text that does not fit throws FormatError naming the value and the
 * field; an AutoInc field throws for every non-empty cell.
 */
#include "core/importing/ValueConversion.h"

#include <limits>
#include <optional>

#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using tablestore::FieldType;

std::optional<bool> parseBoolean(const QString& text) {
  static const QStringList kTrue = {u"wahr"_s, u"true"_s, u"ja"_s, u"1"_s, u"x"_s};
  static const QStringList kFalse = {u"falsch"_s, u"false"_s, u"nein"_s, u"0"_s};
  // "x" is in the true list only; nothing like it stands for false.
  if (kTrue.contains(text, Qt::CaseInsensitive)) return true;
  if (kFalse.contains(text, Qt::CaseInsensitive)) return false;
  return std::nullopt;
}

bool isDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

// Digits with "." between groups of three, an optional sign before them, an optional fraction of
// zeros after ",". The currency sign is gone already.
std::optional<qint64> parseInteger(QStringView text) {
  // Example "-1.234,00": the sign is taken off, the fraction "00" is all zeros and dropped,
  // "1.234" gives 1234, and the answer is -1234. A fraction such as ",5" is refused, while an
  // empty one, as in "12,", is accepted.
  bool negative = false;
  if (text.startsWith(u'-') || text.startsWith(u'+')) {
    negative = text.front() == u'-';
    text = text.mid(1);
  }
  const qsizetype comma = text.indexOf(u',');
  if (comma >= 0) {
    const QStringView fraction = text.mid(comma + 1);
    for (QChar ch : fraction) {
      if (ch != u'0') return std::nullopt;
    }
    text = text.left(comma);
  }
  if (text.isEmpty()) return std::nullopt;
  quint64 magnitude = 0;
  qsizetype groupDigits = 0;
  bool grouped = false;
  for (QChar ch : text) {
    if (ch == u'.') {
      // A group separator follows one to three digits, and three digits follow it.
      if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return std::nullopt;
      grouped = true;
      groupDigits = 0;
      continue;
    }
    if (!isDigit(ch)) return std::nullopt;
    const quint64 digit = quint64(ch.unicode() - u'0');
    // The bound allows a magnitude up to max+1, so the smallest qint64 can be parsed; the next
    // check refuses that magnitude without a minus sign.
    if (magnitude > (quint64(std::numeric_limits<qint64>::max()) + 1 - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
    ++groupDigits;
  }
  // The last group must have three digits and the text must not end in ".", so "1.23" and "1."
  // fail, while "1.234" passes.
  if (groupDigits == 0 || (grouped && groupDigits != 3)) return std::nullopt;
  if (!negative && magnitude > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
  // The subtraction is unsigned, and converting its result gives the negative value; max+1 becomes
  // the smallest qint64.
  return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

QString withoutCurrency(const QString& text) {
  // Only one euro sign at one end is removed, along with the blanks next to it; "€5€" keeps its
  // second sign and fails to parse.
  if (text.startsWith(u'€')) return text.mid(1).trimmed();
  if (text.endsWith(u'€')) return text.chopped(1).trimmed();
  return text;
}

}  // namespace

QVariant importValue(const QString& text, const tablestore::FieldInfo& field) {
  const QString value = text.trimmed();
  // An empty cell is null for every type, AutoInc included.
  if (value.isEmpty()) return {};
  switch (field.type) {
    case FieldType::Boolean:
      if (const std::optional<bool> parsed = parseBoolean(value)) return *parsed;
      throw FormatError(u"Der Wert \"%1\" passt nicht in das Ja/Nein-Feld \"%2\"."_s.arg(value, field.name));
    case FieldType::Integer:
      if (const std::optional<qint64> parsed = parseInteger(withoutCurrency(value)))
        return QVariant::fromValue(*parsed);
      throw FormatError(u"Der Wert \"%1\" passt nicht in das Zahlenfeld \"%2\"."_s.arg(value, field.name));
    case FieldType::String:
      // The length is counted after trimming, in QString code units.
      if (value.size() > field.size) {
        throw FormatError(u"Der Wert \"%1\" ist zu lang für das Feld \"%2\" (höchstens %3 Zeichen)."_s.arg(
            value, field.name, QString::number(field.size)));
      }
      return value;
    case FieldType::Memo:
      return value;
    case FieldType::AutoInc:
      // AutoInc leaves the switch for the throw below, as does any type value outside the
      // enumerators.
      break;
  }
  throw FormatError(
      u"Das Feld \"%1\" wird von der Gruppe selbst nummeriert und nimmt keinen Wert an."_s.arg(field.name));
}

}  // namespace kalmora::importing
