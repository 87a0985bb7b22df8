#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include "MessageViewPrompter.h"
#include "TestFiles.h"
#include "core/message/MessageFile.h"
#include "core/rtf/RtfWriter.h"
#include "core/settings/Settings.h"
#include "core/settings/WorkingFolders.h"
#include "ui/messageview/MessageView.h"

namespace kalmora::test {

// A message view of its own on a program folder of its own, with a scripted prompter.
struct MessageViewFixture {
  TempFolder folder;
  WorkingFolders folders = makeFolders(folder);
  Settings settings;
  MessageViewPrompter prompter;
  RecordingShell shell;
  MessageView view{settings, prompter, shell, folders};

  static WorkingFolders makeFolders(const TempFolder& folder) {
    WorkingFolders folders = WorkingFolders::forProgram(folder.dir(), folder.dir());
    QDir().mkpath(folders.messageDir);
    return folders;
  }

  // Shows the view so that focus and key events behave as in the window.
  bool show() {
    view.resize(800, 600);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
  }

  QString messagePath(const QString& name) const { return folders.messageDir + name; }

  // A message whose body has some text, written on disk as message and body file.
  QString writeMessage(const QString& name, const QByteArray& lines) const {
    const QString path = messagePath(name);
    writeFile(path, lines);
    writeFile(MessageFile::bodyPath(path),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Guten Tag\\par\r\n}");
    return path;
  }

  // Writes a message with a plain body as message and body file and opens it, so the view
  // starts clean (not modified) from this content.
  void open(const QString& subject, const QString& body, const QStringList& attachments = {}) {
    Message message;
    message.subject = subject;
    message.attachments = attachments;
    QTextDocument document;
    document.setPlainText(body);
    message.bodyRtf = RtfWriter::write(document);
    const QString path = messagePath(QStringLiteral("Vorlage.kbr"));
    MessageFile::save(path, message);
    view.openMessageFile(path);
  }
};

// Types text key by key; a character without a key of its own (ü, ß) comes as the text of a key
// event, as a keyboard layout delivers it.
inline void type(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    if (ch.unicode() >= 0x20 && ch.unicode() < 0x80) {
      QTest::keyClick(widget, char(ch.unicode()));
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

// A control of the view by its name; a missing one ends the test program.
template <typename T = QAbstractButton>
T* control(const MessageView& view, const QString& name) {
  T* found = view.findChild<T*>(name);
  if (!found) qFatal("no control %s", qPrintable(name));
  return found;
}

// Whether a toggle button of the format bar is down.
inline bool isDown(const MessageView& view, const QString& name) { return control(view, name)->isChecked(); }

// Selects the first occurrence of text in the editor.
inline bool selectText(QTextEdit* editor, const QString& text) {
  editor->moveCursor(QTextCursor::Start);
  return editor->find(text);
}

}  // namespace kalmora::test
