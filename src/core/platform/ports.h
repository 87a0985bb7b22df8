#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace kalmora {

// How core talks to a person. The window implements these with real dialogs; tests implement
// them with scripted fakes that record what was shown. Texts arrive as the program's German texts.

enum class Answer { Yes, No, YesToAll, Closed };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void error(const QString& text) = 0;
  virtual void warning(const QString& text) = 0;
  virtual void information(const QString& text) = 0;
  // Yes / No; a box dismissed through its close box answers Closed.
  virtual Answer confirm(const QString& text) = 0;
  // Yes / No with the warning icon, for a question before something that cannot be undone.
  virtual Answer confirmWarning(const QString& text) { return confirm(text); }
  // Yes / No with the error icon, for a question about something missing that the work needs.
  virtual Answer confirmError(const QString& text) { return confirm(text); }
  // Yes / No / Yes to all, for imports.
  virtual Answer confirmForAll(const QString& text) = 0;
  // Empty optional when cancelled.
  virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) = 0;

  struct FileDialog {
    QString title;
    QString filter;            // in the program's form "Beschreibung (*.ext)|*.ext"
    QString defaultExtension;  // without the dot
    QString folder;
    QString proposedName;
    bool confirmOverwrite = false;
  };
  virtual std::optional<QString> openFile(const FileDialog& dialog) = 0;
  virtual std::optional<QString> saveFile(const FileDialog& dialog) = 0;
  virtual std::optional<QString> chooseFolder(const QString& start, bool offerNewFolder) = 0;
};

// The send status window.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void show() = 0;
  virtual void close() = 0;
  virtual void setUpperLine(const QString& text) = 0;
  virtual void setLowerLine(const QString& text) = 0;
  virtual void setProgress(int position, int maximum) = 0;
};

// Documents and addresses opened with the desktop's programs.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual bool openDocument(const QString& pathOrUrl) = 0;
  virtual bool openTextFile(const QString& path) = 0;
  virtual bool startMail(const QString& mailtoUrl) = 0;
};

// The time and the regional formats, so dates in merged text and log lines are testable.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  // The moment of now() as milliseconds since the epoch; a clock may give it without going
  // through the local time zone.
  virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
  // A pause of a run: waits more than the milliseconds while the thread keeps processing its
  // events (Delay). A test clock moves its time on by them instead and runs the pending events.
  virtual void pause(int milliseconds) const;
  virtual QChar dateSeparator() const = 0;
  virtual QChar timeSeparator() const = 0;
  // Qt format strings of the regional short date and long time, e.g. "dd.MM.yyyy" and "HH:mm:ss".
  virtual QString shortDateFormat() const = 0;
  virtual QString longTimeFormat() const = 0;
};

// The system's clock with the separators of the system locale's short date and time formats.
class SystemClock final : public Clock {
 public:
  SystemClock();
  QDateTime now() const override;
  qint64 msecsSinceEpoch() const override;
  QChar dateSeparator() const override { return dateSeparator_; }
  QChar timeSeparator() const override { return timeSeparator_; }
  QString shortDateFormat() const override { return shortDateFormat_; }
  QString longTimeFormat() const override { return longTimeFormat_; }

 private:
  QChar dateSeparator_;
  QChar timeSeparator_;
  QString shortDateFormat_;
  QString longTimeFormat_;
};

}  // namespace kalmora
