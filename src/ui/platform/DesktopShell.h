#pragma once

#include "core/platform/ports.h"

namespace kalmora {

// Documents, text files, web addresses and new mails opened with the desktop's own programs.
class DesktopShell final : public Shell {
 public:
  bool openDocument(const QString& pathOrUrl) override;
  bool openTextFile(const QString& path) override;
  bool startMail(const QString& mailtoUrl) override;
};

}  // namespace kalmora
