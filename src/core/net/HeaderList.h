#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kalmora {

// Header lines of the form name, ":", space, value, in the order they are written.
class HeaderList {
 public:
  QStringList lines;
  // When set, the lines are kept sorted and indexOfHeader searches by halving.
  bool sorted = false;

  // Index of the first line whose name (the text before its first ":") equals name without
  // regard to case; -1 when there is none. Lines without ":" are skipped.
  int indexOfHeader(QStringView name) const;

  // Replaces the line of that name in place or appends "name: value"; an empty value deletes
  // the line. Refuses (ValueError) a name that is not printable ASCII without ":", or a value
  // with a CR or LF other than folding (CR LF and a blank), because either would let the value
  // write header lines of its own.
  void setHeader(const QString& name, const QString& value);

  // The lines as they go out: Windows-1252, each ended by CR LF, then the empty line that ends
  // the header (RFC 5322 2.1).
  QByteArray toBytes() const;

  void add(const QString& line) { lines.append(line); }
  void clear() { lines.clear(); }
  int count() const { return int(lines.size()); }
  const QString& operator[](int i) const { return lines[i]; }
};

}  // namespace kalmora
