#include "core/importers/VCardReader.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "core/importers/TextDecoding.h"
#include "core/platform/Cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr qint64 kBlockSize = 64 * 1024;
constexpr int kNoPreference = INT_MAX;

// One property line after unfolding: NAME;PARAM=VALUE;…:VALUE with the group ("item1.") removed.
struct Property {
  QByteArray name;                                  // upper case
  QList<std::pair<QByteArray, QByteArray>> params;  // upper-case name; a bare 2.1 parameter is a TYPE
  QByteArray value;                                 // as the file has it, quoted-printable not yet decoded
  qint64 line = 0;

  // The values of all TYPE parameters, split at commas, upper case.
  QList<QByteArray> types() const {
    QList<QByteArray> result;
    for (const auto& [key, text] : params) {
      if (key != "TYPE") continue;
      for (const QByteArray& part : text.split(',')) result.append(part.trimmed().toUpper());
    }
    return result;
  }
  QByteArray param(const QByteArray& key) const {
    for (const auto& [k, text] : params) {
      if (k == key) return text;
    }
    return {};
  }
  bool isQuotedPrintable() const {
    return param("ENCODING").toUpper() == "QUOTED-PRINTABLE" || types().contains("QUOTED-PRINTABLE");
  }
  // PREF=n gives n, a bare PREF or TYPE=pref 1, no preference kNoPreference.
  int preference() const {
    bool ok = false;
    const int n = param("PREF").toInt(&ok);
    if (ok) return n;
    return types().contains("PREF") ? 1 : kNoPreference;
  }
};

// True when the part of a line before its value (outside quotes) names quoted-printable.
bool declaresQuotedPrintable(const QByteArray& line) {
  bool quoted = false;
  qsizetype i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) break;
  }
  return line.first(i).toUpper().contains("QUOTED-PRINTABLE");
}

QByteArray decodeQuotedPrintable(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '=' && i + 2 < bytes.size()) {
      bool ok = false;
      const int byte = QByteArray(bytes.sliced(i + 1, 2).data(), 2).toInt(&ok, 16);
      if (ok) {
        out.append(static_cast<char>(byte));
        i += 2;
        continue;
      }
    }
    out.append(bytes[i]);
  }
  return out;
}

// RFC 6350 3.4: backslash escapes of text values.
QString unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch != u'\\' || i + 1 == text.size()) {
      out.append(ch);
      continue;
    }
    const QChar escaped = text[++i];
    if (escaped == u'n' || escaped == u'N') {
      out.append(u'\n');
    } else if (escaped == u'\\' || escaped == u',' || escaped == u';' || escaped == u':') {
      out.append(escaped);
    } else {
      out.append(ch).append(escaped);
    }
  }
  return out;
}

// The value as text: quoted-printable decoded, in the CHARSET named or else UTF-8 when the bytes
// are valid UTF-8 and Windows-1252 when not; backslash escapes left for the caller.
QString rawText(const Property& property) {
  const QByteArray bytes = property.isQuotedPrintable() ? decodeQuotedPrintable(property.value) : property.value;
  if (const auto named = encodingForName(QString::fromLatin1(property.param("CHARSET")))) {
    if (auto text = decodeStrict(bytes, *named)) return *text;
  }
  if (auto text = decodeStrict(bytes, Encoding::Utf8)) return *text;
  return cp1252::decode(bytes);
}

QString text(const Property& property) { return unescape(rawText(property)).trimmed(); }

// The components of a structured value (N, ADR, ORG), split at semicolons that are not escaped.
QStringList components(const Property& property) {
  const QString raw = rawText(property);
  QStringList parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= raw.size(); ++i) {
    if (i < raw.size() && raw[i] == u'\\') {
      ++i;
      continue;
    }
    if (i == raw.size() || raw[i] == u';') {
      parts.append(unescape(QStringView(raw).sliced(start, i - start)).trimmed());
      start = i + 1;
    }
  }
  return parts;
}

// The preferred of several values, the first among equals.
template <typename T>
struct Choice {
  T value{};
  int rank = kNoPreference;
  bool set = false;
  void offer(T candidate, int candidateRank) {
    if (set && candidateRank >= rank) return;
    value = std::move(candidate);
    rank = candidateRank;
    set = true;
  }
};

struct Card {
  QStringList name;  // family; given; additional; prefix; suffix
  QString formattedName;
  QStringList organization;
  QString title;
  std::vector<std::pair<int, QString>> emails;
  Choice<QString> phone, mobile, fax, url;
  Choice<QStringList> address;  // post office box; extended; street; locality; region; code; country
  QString birthday, note;

  void add(const Property& p) {
    if (p.name == "N") {
      name = components(p);
    } else if (p.name == "FN") {
      formattedName = text(p);
    } else if (p.name == "ORG") {
      organization = components(p);
    } else if (p.name == "TITLE") {
      if (title.isEmpty()) title = text(p);
    } else if (p.name == "EMAIL") {
      const QString address = text(p);
      if (!address.isEmpty()) emails.emplace_back(p.preference(), address);
    } else if (p.name == "TEL") {
      const QList<QByteArray> types = p.types();
      Choice<QString>& target = types.contains("CELL") ? mobile : types.contains("FAX") ? fax : phone;
      if (!types.contains("PAGER")) target.offer(text(p), p.preference());
    } else if (p.name == "ADR") {
      address.offer(components(p), p.preference());
    } else if (p.name == "URL") {
      url.offer(text(p), p.preference());
    } else if (p.name == "BDAY") {
      birthday = text(p);
    } else if (p.name == "NOTE") {
      if (note.isEmpty()) note = text(p);
    }
  }
};

QString part(const QStringList& list, qsizetype index) { return index < list.size() ? list[index] : QString(); }

QString joinNonEmpty(const QStringList& parts, const QString& separator) {
  QStringList kept;
  for (const QString& p : parts) {
    if (!p.isEmpty()) kept.append(p);
  }
  return kept.join(separator);
}

const QStringList kColumnsBeforeEmail = {u"Anrede"_s, u"Vorname"_s,   u"Name"_s,    u"Anzeigename"_s,
                                         u"Firma"_s,  u"Abteilung"_s, u"Position"_s};
const QStringList kColumnsAfterEmail = {u"Telefon"_s, u"Mobil"_s, u"Fax"_s,      u"Straße"_s,     u"PLZ"_s,  u"Ort"_s,
                                        u"Region"_s,  u"Land"_s,  u"Webseite"_s, u"Geburtstag"_s, u"Notiz"_s};

}  // namespace

// The physical lines of a file (ending in CR LF, LF or CR) joined into property lines.
class VCardLines {
 public:
  VCardLines(QIODevice& device) : device_(device) {}

  // The next property line; false at the end of the file. Lines without a colon are skipped.
  bool next(Property& property) {
    for (;;) {
      QByteArray line;
      qint64 number = 0;
      if (!nextContentLine(line, number)) return false;
      for (;;) {
        if (declaresQuotedPrintable(line) && line.endsWith('=')) {
          // vCard 2.1: a soft line break of a quoted-printable value.
          QByteArray more;
          qint64 ignored = 0;
          if (!nextPhysical(more, ignored)) break;
          line.chop(1);
          line.append(more);
          continue;
        }
        if (!ahead_ && !fetchAhead()) break;
        if (ahead_->first.isEmpty() || (ahead_->first[0] != ' ' && ahead_->first[0] != '\t')) break;
        line.append(QByteArrayView(ahead_->first).sliced(1));  // RFC 6350 3.2: unfolding
        ahead_.reset();
      }
      if (parse(line, number, property)) return true;
    }
  }

 private:
  bool parse(const QByteArray& line, qint64 number, Property& property) {
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size() && colon < 0; ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == ':' && !quoted) colon = i;
    }
    if (colon < 0) return false;
    property = Property();
    property.line = number;
    property.value = line.sliced(colon + 1);
    QList<QByteArray> head = line.first(colon).split(';');
    QByteArray name = head.takeFirst().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) name = name.sliced(dot + 1);
    property.name = name;
    for (const QByteArray& param : head) {
      const qsizetype eq = param.indexOf('=');
      QByteArray key = eq < 0 ? QByteArray("TYPE") : param.first(eq).trimmed().toUpper();
      QByteArray value = eq < 0 ? param.trimmed() : param.sliced(eq + 1).trimmed();
      if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.sliced(1, value.size() - 2);
      property.params.append({key, value});
    }
    return true;
  }

  // The next line that is not empty (some writers double the CR of every line end).
  bool nextContentLine(QByteArray& line, qint64& number) {
    for (;;) {
      if (ahead_) {
        line = std::move(ahead_->first);
        number = ahead_->second;
        ahead_.reset();
      } else if (!nextPhysical(line, number)) {
        return false;
      }
      if (!line.trimmed().isEmpty()) return true;
    }
  }

  bool fetchAhead() {
    QByteArray line;
    qint64 number = 0;
    while (nextPhysical(line, number)) {
      if (line.isEmpty()) continue;
      ahead_.emplace(std::move(line), number);
      return true;
    }
    return false;
  }

  // Lines end at LF, with the CRs before it (one, or the two some writers put); a CR elsewhere
  // belongs to the value. Only a file whose first line ends in a bare CR has CR line ends.
  bool nextPhysical(QByteArray& line, qint64& number) {
    for (;;) {
      if (lineEnds_ == LineEnds::Unknown) decideLineEnds();
      qsizetype i = -1;
      if (lineEnds_ == LineEnds::Lf) {
        i = buffer_.indexOf('\n', pos_);
      } else if (lineEnds_ == LineEnds::Cr) {
        for (qsizetype k = pos_; k < buffer_.size() && i < 0; ++k) {
          if (buffer_[k] == '\r' || buffer_[k] == '\n') i = k;
        }
        if (i >= 0 && buffer_[i] == '\r' && i + 1 == buffer_.size() && !atEnd_) i = -1;  // LF may follow
      }
      if (i >= 0) {
        line = buffer_.sliced(pos_, i - pos_);
        pos_ = i + 1;
        if (lineEnds_ == LineEnds::Cr && buffer_[i] == '\r' && pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
        while (line.endsWith('\r')) line.chop(1);
        number = ++line_;
        return true;
      }
      if (atEnd_ && lineEnds_ != LineEnds::Unknown) {
        if (pos_ >= buffer_.size()) return false;
        line = buffer_.sliced(pos_);
        while (line.endsWith('\r')) line.chop(1);
        pos_ = buffer_.size();
        number = ++line_;
        return true;
      }
      readMore();
    }
  }

  void readMore() {
    buffer_.remove(0, pos_);
    pos_ = 0;
    const QByteArray more = device_.read(kBlockSize);
    if (more.isEmpty()) atEnd_ = true;
    if (line_ == 0 && buffer_.isEmpty() && more.startsWith("\xEF\xBB\xBF")) {
      buffer_.append(QByteArrayView(more).sliced(3));
    } else {
      buffer_.append(more);
    }
  }

  void decideLineEnds() {
    qsizetype i = pos_;
    while (i < buffer_.size() && buffer_[i] != '\r' && buffer_[i] != '\n') ++i;
    while (i < buffer_.size() && buffer_[i] == '\r') ++i;
    if (i < buffer_.size()) {
      lineEnds_ = buffer_[i] == '\n' ? LineEnds::Lf : LineEnds::Cr;
    } else if (atEnd_) {
      lineEnds_ = buffer_.contains('\r') ? LineEnds::Cr : LineEnds::Lf;
    }
  }

  enum class LineEnds { Unknown, Lf, Cr };
  LineEnds lineEnds_ = LineEnds::Unknown;
  QIODevice& device_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  bool atEnd_ = false;
  qint64 line_ = 0;
  std::optional<std::pair<QByteArray, qint64>> ahead_;
};

namespace {

bool isCardBoundary(const Property& p, const char* name) {
  return p.name == name && p.value.trimmed().toUpper() == "VCARD";
}

// Reads the next card; false at the end. A card without END:VCARD throws naming its first line.
bool readCard(VCardLines& lines, const QString& fileName, Card& card, qint64& firstLine) {
  Property p;
  do {
    if (!lines.next(p)) return false;
  } while (!isCardBoundary(p, "BEGIN"));
  firstLine = p.line;
  card = Card();
  int depth = 1;  // vCard 2.1 nests the card of an AGENT
  for (;;) {
    if (!lines.next(p)) {
      throw rowError(fileName, firstLine, u"Die Karte, die in dieser Zeile beginnt, endet nicht mit END:VCARD."_s);
    }
    if (isCardBoundary(p, "BEGIN")) {
      ++depth;
    } else if (isCardBoundary(p, "END")) {
      if (--depth == 0) return true;
    } else if (depth == 1) {
      card.add(p);
    }
  }
}

}  // namespace

VCardReader::VCardReader(const QString& path) : device_(openFile(path)), name_(path) { start(); }

VCardReader::VCardReader(std::unique_ptr<QIODevice> device, const QString& name)
    : device_(std::move(device)), name_(name) {
  start();
}

VCardReader::~VCardReader() = default;

void VCardReader::start() {
  // First pass: the most addresses on one card. A broken card is reported by next() when the
  // rows reach it, so the cards before it can still be read.
  {
    VCardLines lines(*device_);
    Card card;
    qint64 line = 0;
    try {
      while (readCard(lines, name_, card, line)) emailColumns_ = std::max<int>(emailColumns_, int(card.emails.size()));
    } catch (const FormatError&) {
    }
  }
  if (!device_->seek(0)) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(name_, device_->errorString()));
  }
  lines_ = std::make_unique<VCardLines>(*device_);
  columnNames_ = kColumnsBeforeEmail;
  columnNames_.append(u"E-Mail"_s);
  for (int i = 2; i <= emailColumns_; ++i) columnNames_.append(u"E-Mail %1"_s.arg(i));
  columnNames_.append(kColumnsAfterEmail);
}

bool VCardReader::next(QStringList& row) {
  Card card;
  if (!readCard(*lines_, name_, card, sourceRow_)) return false;
  std::stable_sort(card.emails.begin(), card.emails.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QString displayName = card.formattedName;
  if (displayName.isEmpty()) displayName = joinNonEmpty({part(card.name, 1), part(card.name, 0)}, u" "_s);
  const QStringList& adr = card.address.value;

  row = {part(card.name, 3), part(card.name, 1),         part(card.name, 0),
         displayName,        part(card.organization, 0), joinNonEmpty(card.organization.mid(1), u", "_s),
         card.title};
  for (int i = 0; i < emailColumns_; ++i) row.append(i < int(card.emails.size()) ? card.emails[i].second : QString());
  row.append({card.phone.value, card.mobile.value, card.fax.value, joinNonEmpty({part(adr, 2), part(adr, 1)}, u", "_s),
              part(adr, 5), part(adr, 3), part(adr, 4), part(adr, 6), card.url.value, card.birthday, card.note});
  return true;
}

}  // namespace kalmora::importers
