#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "RecordingShell.h"
#include "core/platform/ports.h"

namespace kalmora::test {

// A prompter that records what it showed and answers questions, file dialogs and the folder
// chooser from scripts (an empty script answers No, or cancels).
class SettingsPrompter final : public Prompter {
 public:
  QStringList shown;  // "error: …", "warning: …", "information: …", "confirm: …", "folder: START"
  QList<Answer> answers;
  QList<std::optional<QString>> files;    // answers of the file-open dialog
  QList<std::optional<QString>> folders;  // answers of the folder chooser
  QList<FileDialog> fileDialogs;          // the file-open dialogs asked for
  bool lastFolderOfferedNew = false;

  void error(const QString& text) override { shown.append(QStringLiteral("error: ") + text); }
  void warning(const QString& text) override { shown.append(QStringLiteral("warning: ") + text); }
  void information(const QString& text) override { shown.append(QStringLiteral("information: ") + text); }
  Answer confirm(const QString& text) override {
    shown.append(QStringLiteral("confirm: ") + text);
    return answers.isEmpty() ? Answer::No : answers.takeFirst();
  }
  Answer confirmForAll(const QString& text) override { return confirm(text); }
  std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> openFile(const FileDialog& dialog) override {
    fileDialogs.append(dialog);
    return files.isEmpty() ? std::nullopt : files.takeFirst();
  }
  std::optional<QString> saveFile(const FileDialog&) override { return std::nullopt; }
  std::optional<QString> chooseFolder(const QString& start, bool offerNewFolder) override {
    shown.append(QStringLiteral("folder: ") + start);
    lastFolderOfferedNew = offerNewFolder;
    return folders.isEmpty() ? std::nullopt : folders.takeFirst();
  }
};

}  // namespace kalmora::test
