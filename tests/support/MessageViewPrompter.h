#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "RecordingShell.h"
#include "core/platform/ports.h"

namespace kalmora::test {

// A prompter that records what it was asked to show, answers questions from a script and
// answers file dialogs from a script of chosen paths (an empty optional is a cancelled dialog).
// Every file dialog is recorded with its settings.
class MessageViewPrompter final : public Prompter {
 public:
  QStringList shown;  // "error: …", "warning: …", "information: …", "confirm: …"
  QList<Answer> answers;
  QList<std::optional<QString>> openAnswers;
  QList<std::optional<QString>> saveAnswers;
  QList<FileDialog> openDialogs;
  QList<FileDialog> saveDialogs;

  void error(const QString& text) override { shown.append(QStringLiteral("error: ") + text); }
  void warning(const QString& text) override { shown.append(QStringLiteral("warning: ") + text); }
  void information(const QString& text) override { shown.append(QStringLiteral("information: ") + text); }
  Answer confirm(const QString& text) override {
    shown.append(QStringLiteral("confirm: ") + text);
    return answers.isEmpty() ? Answer::Closed : answers.takeFirst();
  }
  Answer confirmForAll(const QString& text) override { return confirm(text); }
  std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> openFile(const FileDialog& dialog) override {
    openDialogs.append(dialog);
    return openAnswers.isEmpty() ? std::nullopt : openAnswers.takeFirst();
  }
  std::optional<QString> saveFile(const FileDialog& dialog) override {
    saveDialogs.append(dialog);
    return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
  }
  std::optional<QString> chooseFolder(const QString&, bool) override { return std::nullopt; }
};

}  // namespace kalmora::test
