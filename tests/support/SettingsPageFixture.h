/*
 * Builds one settings view over a temporary program folder of its own, with a scripted prompter, a
 * recording shell and the text-block table opened from that folder, and collects whatever the
 * error reporter is handed while the Page lives. The constructor opens the text blocks before it
 * makes the view, and it sets the reporter that the destructor clears. Tests write the settings
 * file, find controls by object name and compare the prompter's record with the message constants
 * below.
 */
#pragma once

// One settings page over a program folder of its own, for the settings page's tests.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "SettingsPrompter.h"
#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/settingspage/SettingsView.h"

namespace kalmora::test {

using namespace Qt::Literals::StringLiterals;

// Each constant is written as the prompter records it, kind prefix included, so a test can look it
// up in prompter.shown directly.
inline const QString kMissingMessage = u"error: Vorgabe-Nachrichten-Datei wurde nicht gefunden!"_s;
inline const QString kMissingGroup = u"error: Vorgabe-Empfänger-Datei wurde nicht gefunden!"_s;
inline const QString kMissingLogFolder = u"error: Der Ordner für das LogFile existiert nicht!"_s;
inline const QString kSaved = u"information: Setup-Einstellungen wurden gespeichert."_s;

// One settings page over a program folder of its own.
struct Page {
  kalmora::test::TempFolder programFolder;
  // Depends on programFolder being declared above it; both arguments get the folder path with a
  // trailing slash.
  kalmora::WorkingFolders folders =
      kalmora::WorkingFolders::forProgram(programFolder.dir() + u"/"_s, programFolder.dir() + u"/"_s);
  kalmora::Settings settings;
  kalmora::test::SettingsPrompter prompter;
  kalmora::test::RecordingShell shell;
  kalmora::tablestore::Table textBlocks;
  // Declared after the objects it is given, so it is destroyed before them.
  std::unique_ptr<kalmora::SettingsView> view;
  QStringList reported;

  Page() {
    kalmora::textblocks::openTextBlocks(textBlocks, folders.programDir);
    view = std::make_unique<kalmora::SettingsView>(settings, prompter, shell, folders, textBlocks);
    // Each error is rethrown to reach its text: a kalmora::Error gives message(), any other
    // std::exception its what(); an exception of any other type leaves the reporter.
    kalmora::setErrorReporter([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const kalmora::Error& e) {
        reported.append(e.message());
      } catch (const std::exception& e) {
        reported.append(QString::fromUtf8(e.what()));
      }
    });
  }
  // The reporter's lambda holds this Page, so it is removed before the list it appends to goes
  // away.
  ~Page() { kalmora::setErrorReporter(nullptr); }

  template <typename T = QWidget>
  T* child(const QString& name) const {
    // findChild also returns null when the control exists with another type, and both cases end
    // the test run.
    T* widget = view->findChild<T*>(name);
    if (!widget) qFatal("no control %s", qPrintable(name));
    return widget;
  }
  QString text(const QString& name) const { return child<QLineEdit>(name)->text(); }
  bool checked(const QString& name) const { return child<QAbstractButton>(name)->isChecked(); }
  QString item(const QString& name) const { return child<QComboBox>(name)->currentText(); }

  // Files that exist, so loading asks nothing.
  QString existingStartFiles() {
    // Creates a message file, a group file and a Log folder, and returns matching CRLF settings
    // text under [Programm] for writeSettings.
    const QString message = programFolder.path(u"Start.kbr"_s);
    const QString group = programFolder.path(u"Kunden.dat"_s);
    kalmora::test::writeFile(message, "x");
    kalmora::test::writeFile(group, "x");
    QDir(programFolder.dir()).mkdir(u"Log"_s);
    return u"[Programm]\r\nStartNachricht=%1\r\nStartGruppe=%2\r\nLogfileDir=%3\r\n"_s.arg(
        message, group, programFolder.path(u"Log"_s));
  }
  void writeSettings(const QString& text) { kalmora::test::writeFile(folders.settingsFile(), text.toUtf8()); }

  void showActive() {
    view->show();
    QApplication::setActiveWindow(view.get());
    // QVERIFY returns from this function on failure and records it, so the caller carries on even
    // if the window never became active.
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
  }
};

}  // namespace kalmora::test
