/*
 * Maps a charset label to one of four built-in encodings or to a Qt encoder, and picks a charset
 * that can hold a mail's texts. forTexts tries the label's charset, then windows-1252 for a
 * Latin-1 label, then UTF-8. canEncode decides each try, with an ASCII check first, since every
 * kind writes ASCII unchanged.
 */
#include "core/net/MailCharset.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/platform/Cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Every mail's whole text passes here: eight characters at a time where SSE2 is there.
bool isAscii(QStringView text) {
  const char16_t* p = text.utf16();
  const qsizetype n = text.size();
  qsizetype i = 0;
#ifdef __SSE2__
  __m128i seen = _mm_setzero_si128();
  // All blocks are ORed and checked once; for 20 characters, 16 go here and 4 to the loop below.
  for (; i + 8 <= n; i += 8) seen = _mm_or_si128(seen, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
  // cmpeq sets a lane to 0xFFFF where no bit at 0x80 or above was seen, so the byte mask is 0xFFFF
  // only when every unit was ASCII.
  const __m128i high = _mm_and_si128(seen, _mm_set1_epi16(short(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
#endif
  for (; i < n; ++i) {
    if (p[i] >= 0x80) return false;
  }
  return true;
}

}  // namespace

MailCharset::MailCharset(Kind kind, QString name) : kind_(kind), name_(std::move(name)) {}

MailCharset::MailCharset(const QString& label) : kind_(Kind::Windows1252), name_(label) {
  const QString key = label.trimmed().toLower();
  if (key == u"us-ascii" || key == u"ascii") {
    kind_ = Kind::Ascii;
  } else if (key == u"iso-8859-1" || key == u"latin1" || key == u"iso8859-1") {
    kind_ = Kind::Latin1;
  } else if (key == u"windows-1252" || key == u"cp1252") {
    kind_ = Kind::Windows1252;
  } else if (key == u"utf-8" || key == u"utf8") {
    kind_ = Kind::Utf8;
  } else if (auto encoder = std::make_shared<QStringEncoder>(key.toLatin1().constData()); encoder->isValid()) {
    kind_ = Kind::Other;
    other_ = std::move(encoder);
  } else {
    // The kind stays windows-1252, so the MIME name must match it.
    name_ = u"windows-1252"_s;
  }
}

MailCharset MailCharset::forTexts(const QString& label, const QList<QStringView>& texts) {
  auto holdsAll = [&](const MailCharset& charset) {
    return std::all_of(texts.begin(), texts.end(), [&](QStringView t) { return charset.canEncode(t); });
  };
  MailCharset chosen(label);
  if (holdsAll(chosen)) return chosen;
  // Example: a euro sign (U+20AC) fails Latin-1, being above 0xFF, but windows-1252 holds it.
  if (chosen.kind_ == Kind::Latin1) {
    MailCharset windows(Kind::Windows1252, u"windows-1252"_s);
    if (holdsAll(windows)) return windows;
  }
  // UTF-8 holds any text, so this last choice always fits.
  return MailCharset(Kind::Utf8, u"UTF-8"_s);
}

bool MailCharset::canEncode(QStringView text) const {
  if (isAscii(text)) return true;
  switch (kind_) {
    case Kind::Ascii:
      return false;
    case Kind::Latin1:
      return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    case Kind::Windows1252:
      return cp1252::canEncode(text);
    case Kind::Utf8:
      return true;
    case Kind::Other: {
      // A fresh encoder per probe keeps the error state of other_ untouched.
      QStringEncoder probe(other_->name());
      (void)probe.encode(text).operator QByteArray();
      return !probe.hasError();
    }
  }
  return false;
}

QByteArray MailCharset::encode(QStringView text) const {
  switch (kind_) {
    case Kind::Ascii:
    case Kind::Latin1:
      // For Ascii, text that passed canEncode is all below 0x80, which toLatin1 writes unchanged.
      return text.toLatin1();
    case Kind::Windows1252:
      return cp1252::encode(text);
    case Kind::Utf8:
      return text.toUtf8();
    case Kind::Other:
      return other_->encode(text);
  }
  return {};
}

}  // namespace kalmora
