#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "TestFiles.h"
#include "core/platform/ports.h"

namespace kalmora::test {

// Creates a recipient group DIR/NAME.dat with the user fields and appends the records (field name
// to value; fields not named stay empty) without hooks; returns the file's path.
QString makeGroup(const QString& dir, const QString& name, const QStringList& userFields,
                  const QList<QVariantMap>& records);

// A table DIR/NAME.dat without LfdNr, as older lists are: the fields EMail and Name, one record
// "<name>@example.org" per name in the order given; returns the file's path.
QString makeListWithoutLfdNr(const QString& dir, const QString& name, const QStringList& names);

// The field's value (as text) of every record of the group in record order, read through a
// connection of its own: what another program sees once the writes are committed.
QStringList groupValues(const QString& path, const QString& field);

// A prompter that records what it was asked to show and answers from a script.
class RecordingPrompter final : public Prompter {
 public:
  QStringList shown;  // "error: …", "warning: …", "information: …", "confirm: …"
  QList<Answer> answers;

  void error(const QString& text) override { shown.append(QStringLiteral("error: ") + text); }
  void warning(const QString& text) override { shown.append(QStringLiteral("warning: ") + text); }
  void information(const QString& text) override { shown.append(QStringLiteral("information: ") + text); }
  Answer confirm(const QString& text) override {
    shown.append(QStringLiteral("confirm: ") + text);
    return answers.isEmpty() ? Answer::No : answers.takeFirst();
  }
  Answer confirmForAll(const QString& text) override { return confirm(text); }
  // Recorded as "confirm warning: …"; answered from the same script.
  Answer confirmWarning(const QString& text) override {
    shown.append(QStringLiteral("confirm warning: ") + text);
    return answers.isEmpty() ? Answer::No : answers.takeFirst();
  }
  // Records "input: CAPTION" and answers the next of inputs (cancelled when none is left).
  std::optional<QString> input(const QString& caption, const QString&, const QString&) override {
    shown.append(QStringLiteral("input: ") + caption);
    return inputs.isEmpty() ? std::nullopt : std::optional<QString>(inputs.takeFirst());
  }
  QStringList inputs;
  // Keeps the dialog it was asked to show and answers fileChoice (cancelled when empty).
  std::optional<QString> openFile(const FileDialog& dialog) override {
    openDialogs.append(dialog);
    return fileChoice;
  }
  QList<FileDialog> openDialogs;
  std::optional<QString> fileChoice;
  std::optional<QString> saveFile(const FileDialog&) override { return std::nullopt; }
  // Records "chooseFolder: START" and answers folderChoice (cancelled when empty).
  std::optional<QString> chooseFolder(const QString& start, bool) override {
    shown.append(QStringLiteral("chooseFolder: ") + start);
    return folderChoice;
  }
  std::optional<QString> folderChoice;
};

}  // namespace kalmora::test
