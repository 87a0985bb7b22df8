#include "ui/platform/SingleInstance.h"

#include "core/settings/WorkingFolders.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

SingleInstance::SingleInstance(const QString& tempDir) : lock_(withSeparator(tempDir) + u"Kalmora.lock"_s) {
  // The lock is a marker for the whole run, never stale by age: only a holder that no longer
  // runs gives it up.
  lock_.setStaleLockTime(0);
  acquired_ = lock_.tryLock(0);
}

SingleInstance::~SingleInstance() {
  if (acquired_) lock_.unlock();
}

}  // namespace kalmora
