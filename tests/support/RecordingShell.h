#pragma once

#include <QStringList>

#include "core/platform/ports.h"

namespace kalmora::test {

// A shell that opens nothing and records what it was asked to open.
class RecordingShell final : public Shell {
 public:
  QStringList opened;  // "document: …", "text: …", "mail: …"
  bool openDocument(const QString& pathOrUrl) override {
    opened.append(QStringLiteral("document: ") + pathOrUrl);
    return true;
  }
  bool openTextFile(const QString& path) override {
    opened.append(QStringLiteral("text: ") + path);
    return true;
  }
  bool startMail(const QString& mailtoUrl) override {
    opened.append(QStringLiteral("mail: ") + mailtoUrl);
    return true;
  }
};

}  // namespace kalmora::test
