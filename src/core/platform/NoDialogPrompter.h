#pragma once

#include "core/platform/ports.h"

namespace kalmora {

// A prompter for runs where nobody can fill in a dialog (the command line, a benchmark): input
// boxes and file and folder choices come back cancelled, and a question offering "Yes to all" is
// asked as the plain question. The message boxes and the plain question are the subclass's.
class NoDialogPrompter : public Prompter {
 public:
  Answer confirmForAll(const QString& text) override { return confirm(text); }
  std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> openFile(const FileDialog&) override { return std::nullopt; }
  std::optional<QString> saveFile(const FileDialog&) override { return std::nullopt; }
  std::optional<QString> chooseFolder(const QString&, bool) override { return std::nullopt; }
};

}  // namespace kalmora
