#pragma once

#include <QByteArray>
#include <QString>

struct zip;
struct zip_file;

namespace kalmora::importers {

// A zip file (an .xlsx or .ods) opened for reading through libzip: only its directory is held;
// an entry is read whole (the small parts) or in chunks (a sheet). Every failure is a
// FormatError or FileError naming the file.
class ZipArchive {
 public:
  explicit ZipArchive(const QString& path);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const QString& path() const { return path_; }
  bool contains(const QString& entry) const;
  // The entry's bytes; a FormatError when it is missing or damaged.
  QByteArray read(const QString& entry) const;

  // One entry read in chunks.
  class Stream {
   public:
    Stream(const ZipArchive& archive, const QString& entry);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The next bytes, at most `size`; empty at the entry's end. A FormatError when the
    // compressed data is damaged or cut off.
    QByteArray read(qint64 size);

   private:
    const ZipArchive& archive_;
    QString entry_;
    zip_file* file_ = nullptr;
  };

 private:
  [[noreturn]] void throwDamaged(const QString& entry, const char* reason) const;

  QString path_;
  zip* zip_ = nullptr;
};

}  // namespace kalmora::importers
