#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kalmora {

// An INI text edited in place, as Windows profile files are: writing a key replaces its line or
// adds it at the end of its section, a missing section is added at the end, and every other line
// (foreign sections, comments, blank lines) stays as it was. Section and key names match without
// regard to case. Values are kept verbatim, without trimming or quotes, so a value we write is
// read back exactly (a scrambled password may end in a blank).
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(QStringList lines) : lines_(std::move(lines)) {}

  // A missing file is an empty INI text; a file that exists but cannot be read raises FileError.
  static IniFile load(const QString& path);
  // The whole text, written through a temporary file and a rename.
  void save(const QString& path) const;

  const QStringList& lines() const { return lines_; }

  bool hasSection(QStringView section) const;
  std::optional<QString> value(QStringView section, QStringView key) const;

  QString readString(QStringView section, QStringView key, const QString& fallback) const;
  // A value that is not a decimal whole number reads as the fallback.
  int readInteger(QStringView section, QStringView key, int fallback) const;
  // Booleans are whole numbers: any value other than 0 is true.
  bool readBool(QStringView section, QStringView key, bool fallback) const;

  // A value with a line break cannot be stored and raises ValueError.
  void writeString(QStringView section, QStringView key, const QString& value);
  void writeInteger(QStringView section, QStringView key, int value);
  void writeBool(QStringView section, QStringView key, bool value);

 private:
  struct SectionSpan {
    qsizetype header;  // line of "[name]"
    qsizetype end;     // first line after the section
  };
  std::optional<SectionSpan> findSection(QStringView section) const;
  qsizetype findKey(const SectionSpan& span, QStringView key) const;

  QStringList lines_;
};

// Strict decimal parsing shared by every reader of numbers in the program's files:
// optional blanks around an optional sign and digits, nothing else.
std::optional<int> parseDecimal(QStringView text);

}  // namespace kalmora
