/*
 * Escapes a value for the body form it is merged into: plain text stays unchanged, HTML uses Qt's
 * escaping, and RTF uses rtfEscaped.
 */
#include "core/merge/TextForm.h"

namespace kalmora {

namespace {

QString rtfEscaped(const QString& value) {
  QString result;
  result.reserve(value.size());
  for (const QChar ch : value) {
    const char16_t code = ch.unicode();
    if (code == u'\\' || code == u'{' || code == u'}') {
      result += u'\\';
      result += ch;
    } else if (code < 0x80) {
      result += ch;
    } else {
      // "\uN?": N as a signed 16-bit number, "?" for a reader without Unicode.
      result += QStringLiteral("\\u%1?").arg(int(qint16(code)));
    }
  }
  return result;
}

}  // namespace

QString escapedFor(TextForm form, const QString& value) {
  switch (form) {
    case TextForm::Plain:
      return value;
    case TextForm::Html:
      return value.toHtmlEscaped();
    case TextForm::Rtf:
      return rtfEscaped(value);
  }
  return value;
}

}  // namespace kalmora
