#pragma once

#include <QLockFile>
#include <QString>

namespace kalmora {

// One running program per desktop: a lock file "Kalmora.lock" in the temporary folder, held for
// the whole run. A lock left behind by a program that no longer runs is taken over.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& tempDir);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another running program holds the lock.
  bool acquired() const { return acquired_; }

  static inline const QString kRefusal = QStringLiteral("Anwendung läuft bereits!!!!!");

 private:
  QLockFile lock_;
  bool acquired_ = false;
};

}  // namespace kalmora
