/*
 * Fixes one way of decoding a table's text at construction and applies it to every byte run. A
 * user's encoding wins and makes decode strict. Otherwise shapelib's code page text is mapped,
 * either an "LDID/n" through the language driver table or a bare number through codePageName, to a
 * name encodingForName may know; failing that, to a Qt decoder, and finally to Windows-1252. An
 * empty encoding_ means decoder_ does the work.
 */
#include "core/importers/DbfTextDecoder.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

struct LanguageDriver {
  int id;
  int codePage;
};

// The language driver ids of dBase and FoxPro and the code pages they stand for.
constexpr LanguageDriver kLanguageDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865}, {0x09, 437},  {0x0A, 850},  {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},   {0x11, 437}, {0x12, 850},  {0x13, 932},  {0x14, 850},
    {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437},   {0x19, 437}, {0x1A, 850},  {0x1B, 437},  {0x1C, 863},
    {0x1D, 850},  {0x1F, 852},  {0x22, 852},  {0x23, 852},   {0x24, 860}, {0x25, 850},  {0x26, 866},  {0x37, 850},
    {0x40, 852},  {0x4D, 936},  {0x4E, 949},  {0x4F, 950},   {0x50, 874}, {0x57, 1252}, {0x58, 1252}, {0x59, 1252},
    {0x64, 852},  {0x65, 866},  {0x66, 865},  {0x67, 861},   {0x6A, 737}, {0x6B, 857},  {0x78, 950},  {0x79, 949},
    {0x7A, 936},  {0x7B, 932},  {0x7C, 874},  {0x86, 737},   {0x87, 852}, {0x88, 857},  {0xC8, 1250}, {0xC9, 1251},
    {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

// The ICU name of a Windows or DOS code page number.
QString codePageName(int codePage) {
  // For example, 1251 gives "windows-1251" and 850 gives "CP850".
  if (codePage == 65001) return u"UTF-8"_s;
  if (codePage == 10000) return u"macintosh"_s;
  if (codePage >= 1250 && codePage <= 1258) return u"windows-%1"_s.arg(codePage);
  return u"CP%1"_s.arg(codePage);
}

}  // namespace

DbfTextDecoder::DbfTextDecoder(std::optional<Encoding> chosen, const QString& codePage)
    : encoding_(chosen), strict_(chosen.has_value()) {
  if (encoding_) return;
  QString name = codePage.trimmed();
  if (name.startsWith(u"LDID/"_s)) {
    // "LDID/201" yields 201; text that is not a number yields 0, which matches no entry, so name
    // stays empty.
    const int id = name.mid(5).toInt();
    name.clear();
    for (const LanguageDriver& driver : kLanguageDrivers) {
      if (driver.id == id) name = codePageName(driver.codePage);
    }
  } else if (bool number = false; name.toInt(&number), number) {
    name = codePageName(name.toInt());
  }
  encoding_ = encodingForName(name);
  // No code page, or a driver id missing from the table, leaves name empty and falls back to
  // Windows-1252.
  if (encoding_ || name.isEmpty()) {
    if (!encoding_) encoding_ = Encoding::Windows1252;
    return;
  }
  // Stateless so that each field decodes on its own, with nothing carried over from the previous
  // call.
  decoder_ = QStringDecoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
  if (!decoder_.isValid()) encoding_ = Encoding::Windows1252;
}

std::optional<QString> DbfTextDecoder::decode(QByteArrayView bytes) const {
  // The Qt decoder always returns text, so this path never gives nullopt.
  if (!encoding_) return decoder_.decode(bytes);
  std::optional<QString> text = decodeStrict(bytes, *encoding_);
  // A code page the file names is a claim, not the user's choice: invalid bytes are replaced.
  if (!text && !strict_) text = QString::fromUtf8(bytes);
  return text;
}

}  // namespace kalmora::importers
