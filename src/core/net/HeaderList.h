#pragma once

#include <QString>
#include <QStringList>

namespace kalmora {

// Header lines of the form name, ":", space, value, in the order they are written.
class HeaderList {
 public:
  QStringList Lines;
  // When set, the lines are kept sorted and IndexOfHeader searches by halving.
  bool Sorted = false;

  // Index of the first line whose name (the text before its first ":") equals name without
  // regard to case; -1 when there is none. Lines without ":" are skipped.
  int IndexOfHeader(QStringView name) const;

  // Replaces the line of that name in place or appends "name: value"; an empty value deletes
  // the line. Refuses (ValueError) a name that is not printable ASCII without ":", or a value
  // with CR or LF, because either would let the value write header lines of its own.
  void SetHeader(const QString& name, const QString& value);

  void Add(const QString& line) { Lines.append(line); }
  void Clear() { Lines.clear(); }
  int Count() const { return int(Lines.size()); }
  const QString& operator[](int i) const { return Lines[i]; }
};

}  // namespace kalmora
