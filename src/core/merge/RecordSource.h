#pragma once

#include <QString>
#include <QStringList>

namespace kalmora {

// The record a merge personalises for: the fields of the recipient group in table order, each
// value in its plain text form (Booleans "Wahr"/"Falsch", an empty value is empty).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int fieldCount() const = 0;
  virtual QString fieldName(int index) const = 0;
  virtual QString fieldText(int index) const = 0;
};

// A record given as names and values, for the command line and for tests.
class FieldList final : public RecordSource {
 public:
  void add(const QString& name, const QString& value) {
    names_.append(name);
    values_.append(value);
  }
  int fieldCount() const override { return int(names_.size()); }
  QString fieldName(int index) const override { return names_[index]; }
  QString fieldText(int index) const override { return values_[index]; }

 private:
  QStringList names_;
  QStringList values_;
};

}  // namespace kalmora
