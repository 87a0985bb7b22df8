#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "core/platform/ports.h"

namespace kalmora {

// The program's message boxes and file dialogs: the real Prompter. Boxes carry the German
// button texts; a confirmation closed through its close box answers Closed.
class WidgetPrompter final : public Prompter {
 public:
  explicit WidgetPrompter(QWidget* parent = nullptr) : parent_(parent) {}

  // The window the boxes are centred on.
  void setParent(QWidget* parent) { parent_ = parent; }

  void error(const QString& text) override;
  void warning(const QString& text) override;
  void information(const QString& text) override;
  Answer confirm(const QString& text) override;
  Answer confirmWarning(const QString& text) override;
  Answer confirmError(const QString& text) override;
  Answer confirmForAll(const QString& text) override;
  std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
  std::optional<QString> openFile(const FileDialog& dialog) override;
  std::optional<QString> saveFile(const FileDialog& dialog) override;
  std::optional<QString> chooseFolder(const QString& start, bool offerNewFolder) override;

 private:
  Answer askYesNo(QMessageBox::Icon icon, const QString& text);
  QWidget* parentWidget() const;
  std::optional<QString> runFileDialog(const FileDialog& dialog, bool save);

  QPointer<QWidget> parent_;
};

}  // namespace kalmora
