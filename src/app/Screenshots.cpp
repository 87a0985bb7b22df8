// kalmora-screenshots PROGRAMMORDNER ZIELORDNER
// Shows the program's window on a prepared program folder and saves pictures of its views and
// dialogs as PNG files, so that the look can be reviewed without a desktop (tools/screenshots).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "core/platform/ports.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/ErrorForm.h"
#include "ui/help/HelpPopup.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/HelpWindow.h"
#include "ui/mainwindow/InfoDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/messageview/MessageView.h"
#include "ui/platform/DesktopShell.h"
#include "ui/platform/GermanLanguage.h"
#include "ui/platform/WidgetPrompter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString target;

void save(QWidget* widget, const QString& name) {
  QApplication::processEvents();
  QTest::qWait(50);
  const QString path = QDir(target).filePath(name + u".png"_s);
  if (!widget->grab().save(path)) std::fprintf(stderr, "kann %s nicht schreiben\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
}

// Runs `open`, which shows a modal dialog, and saves the dialog once it is up, then closes it.
void saveModal(const std::function<void()>& open, const QString& name) {
  QTimer::singleShot(300, [name] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      save(dialog, name);
      dialog->close();
    }
  });
  open();
}

// Message boxes during the start are answered and named on the error output, so a run without
// a person never waits.
void answerMessageBoxes() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::fprintf(stderr, "Meldung: %s\n", qPrintable(box->text()));
      box->close();
    }
  });
  timer->start(100);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: kalmora-screenshots PROGRAMMORDNER ZIELORDNER\n");
    return 2;
  }
  QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
  kalmora::useGermanLanguage();
  QApplication::setApplicationName(u"Kalmora"_s);
  target = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(target);
  QTemporaryDir temp;

  const QString programDir = QString::fromLocal8Bit(argv[1]);
  {
    // Two text blocks for the picker, when the folder has none yet.
    kalmora::tablestore::Table blocks;
    kalmora::textblocks::openTextBlocks(blocks, programDir);
    if (blocks.recordCount() == 0) {
      for (const auto& [name, text] : {std::pair{u"Gruß"_s, u"Mit freundlichen Grüßen\r\nIhr Kalmora-Team"_s},
                                       std::pair{u"Hinweis Abmeldung"_s,
                                                 u"Sie möchten keine Mails mehr? Antworten "
                                                 "Sie einfach mit „Abmelden“."_s}}) {
        blocks.append();
        blocks.field(kalmora::textblocks::kFieldName).setAsString(name);
        blocks.field(kalmora::textblocks::kFieldBaustein).setAsString(text);
        blocks.post();
      }
    }
  }
  kalmora::WidgetPrompter prompter;
  kalmora::DesktopShell shell;
  kalmora::SystemClock clock;
  answerMessageBoxes();
  kalmora::MainWindow window(kalmora::WorkingFolders::forProgram(programDir, temp.path()), prompter, shell, clock);
  prompter.setParent(&window);
  window.resize(1000, 700);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  save(&window, u"1-nachricht"_s);
  window.sideBarButtonClick(u"Empfänger"_s);
  save(&window, u"2-empfaenger"_s);
  window.sideBarButtonClick(u"Setup"_s);
  save(&window, u"3-setup"_s);
  // The dispatch tab with the server and POP3 pages, where the connection settings are.
  auto* setupTabs = window.findChild<QWidget*>(u"tabSetup"_s)->findChild<QTabWidget*>();
  setupTabs->setCurrentIndex(1);
  auto* smtpPages = window.findChild<QTabWidget*>(u"pcVersand"_s);
  for (const int page : {0, 4}) {
    smtpPages->setCurrentIndex(page);
    save(&window, u"3-setup-versand-%1"_s.arg(page + 1));
  }
  setupTabs->setCurrentIndex(0);
  window.sideBarButtonClick(u"Nachricht"_s);

  kalmora::MessageView* message = window.messageView();
  saveModal([&] { message->showAttributes(); }, u"4-attribute"_s);
  // The hyperlink dialog over a selected word of the body.
  QTextCursor cursor = message->bodyEditor()->textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  message->bodyEditor()->setTextCursor(cursor);
  saveModal([&] { message->createHyperlink(); }, u"5-hyperlink"_s);
  saveModal([&] { window.findChild<QAction*>(u"mnuSignatur"_s)->trigger(); }, u"6-textbausteine"_s);

  kalmora::InfoDialog about(shell, &window);
  saveModal([&] { about.exec(); }, u"7-info"_s);

  kalmora::ErrorForm error(u"FileError"_s, u"nach /nur-lesen/Kalmora.ini kann nicht geschrieben werden"_s, &window);
  saveModal([&] { error.exec(); }, u"8-fehlerfenster"_s);

  // Help mode's pop-up for the subject field.
  QWidget* subject = message->subjectField();
  kalmora::showHelpPopup(100, &window, subject->mapToGlobal(QPoint(20, subject->height())));
  if (auto* popup = window.findChild<kalmora::HelpPopup*>()) {
    save(popup, u"10-hilfe-popup"_s);
    popup->close();
  }

  kalmora::showHelpTopic(100, &window);
  if (auto* help = window.findChild<kalmora::HelpWindow*>()) {
    save(help, u"9-hilfe"_s);
    help->close();
  }
  return 0;
}
