#include "core/net/HeaderList.h"

#include <algorithm>

#include "core/platform/Cp1252.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

QStringView nameOf(QStringView line) {
  const qsizetype colon = line.indexOf(u':');
  return colon < 0 ? QStringView() : line.first(colon);
}

bool isHeaderName(QStringView name) {
  if (name.isEmpty()) return false;
  return std::all_of(name.begin(), name.end(),
                     [](QChar c) { return c.unicode() > 32 && c.unicode() < 127 && c != u':'; });
}

}  // namespace

int HeaderList::indexOfHeader(QStringView name) const {
  if (sorted) {
    int low = 0;
    int high = int(lines.size()) - 1;
    int found = -1;
    while (low <= high) {
      const int mid = (low + high) / 2;
      const QStringView lineName = nameOf(lines[mid]);
      const int c = lineName.compare(name, Qt::CaseInsensitive);
      if (c < 0) {
        low = mid + 1;
      } else {
        if (c == 0) found = mid;  // keep halving to the first match
        high = mid - 1;
      }
    }
    return found;
  }
  // A line's name ends at its first colon, so a name with a colon matches no line. Otherwise a
  // line matches when its colon stands right after a case-insensitive copy of the name: case
  // folding maps one character to one. No line needs a search for its colon.
  if (name.contains(u':')) return -1;
  const qsizetype size = name.size();
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.size() <= size || line[size] != u':') continue;
    if (QStringView(line).first(size).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// A value may continue on further lines only as folding (RFC 5322 2.2.3): CR LF followed by a
// blank. Any other CR or LF would start a header line of its own.
static bool isFoldedValue(QStringView value) {
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == u'\n') return false;
    if (value[i] != u'\r') continue;
    if (i + 2 >= value.size() || value[i + 1] != u'\n' || (value[i + 2] != u' ' && value[i + 2] != u'\t')) {
      return false;
    }
    i += 2;
  }
  return true;
}

void HeaderList::setHeader(const QString& name, const QString& value) {
  if (!isHeaderName(name)) {
    throw ValueError(
        u"Der Kopfzeilenname \"%1\" ist ungültig: erlaubt sind nur druckbare ASCII-Zeichen ohne \":\"."_s.arg(name));
  }
  if (!isFoldedValue(value)) {
    throw ValueError(u"Der Wert der Kopfzeile \"%1\" enthält einen Zeilenumbruch und wird nicht gesendet."_s.arg(name));
  }
  const int index = indexOfHeader(name);
  if (value.isEmpty()) {
    if (index >= 0) lines.removeAt(index);
    return;
  }
  QString line;
  line.reserve(name.size() + 2 + value.size());
  line.append(name).append(u": "_s).append(value);
  if (index >= 0) {
    lines[index] = std::move(line);
  } else if (sorted) {
    lines.insert(std::lower_bound(lines.begin(), lines.end(), line), line);
  } else {
    lines.append(std::move(line));
  }
}

QByteArray HeaderList::toBytes() const {
  QByteArray bytes;
  bytes.reserve(1024);
  for (const QString& line : lines) {
    bytes += cp1252::encode(line);
    bytes += "\r\n";
  }
  bytes += "\r\n";
  return bytes;
}

}  // namespace kalmora
