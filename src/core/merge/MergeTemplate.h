#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kalmora {

class Clock;

// A text parsed once into literal runs and placeholders, so that merging it for a record is one
// walk over its pieces instead of a pass over the whole text per field. It gives exactly the text
// of the pass-by-pass merge. That holds as long as no new placeholder can form out of inserted
// text and its neighbours, which is the case when no bracket of the text opens inside another
// and no field name or value contains a bracket; otherwise the caller merges by passes.
class MergeTemplate {
 public:
  MergeTemplate(QString text, QStringList fieldNames);

  const QString& text() const { return text_; }
  const QStringList& fieldNames() const { return fieldNames_; }
  // False when the text or the field names allow placeholders to form while merging.
  bool usable() const { return usable_; }
  // True when every CR of the text is followed by LF, so lines end only at LF.
  bool lineEndsAtLf() const { return lineEndsAtLf_; }

  // Values in field order; none may contain a bracket. The text goes into result, whose
  // storage is reused.
  void merge(const QStringList& values, const Clock& clock, QString& result) const;

  // True when a value could form a placeholder with its neighbours.
  static bool hasBracket(const QString& value) { return value.contains(QChar(u'[')) || value.contains(QChar(u']')); }

 private:
  enum class Kind { Literal, Field, Clock };
  struct Segment {
    Kind kind;
    qsizetype start;   // in text_
    qsizetype length;  // with the brackets for placeholders
    int index;         // field index or clock placeholder
  };
  void parse();
  void addLiteral(qsizetype start, qsizetype end);

  QString text_;
  QStringList fieldNames_;
  std::vector<Segment> segments_;
  std::vector<std::vector<int>> segmentsByField_;  // placeholder segments of each field, left to right
  bool usable_ = true;
  bool lineEndsAtLf_ = true;
};

}  // namespace kalmora
