// kalmora-screenshots [--minimum] [--font-factor F] PROGRAMMORDNER ZIELORDNER
// Shows the program's window on a prepared program folder and saves pictures of its views, of
// every tab of the settings page and of its dialogs as PNG files, so that the look can be reviewed
// without a desktop (tools/screenshots). --minimum shows the window at its minimum size,
// --font-factor enlarges the desktop font by the factor; the screen's scaling comes from
// QT_SCALE_FACTOR.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <tuple>

#include "core/dispatch/Dispatcher.h"
#include "core/importing/ImportSpec.h"
#include "core/platform/ports.h"
#include "core/recipients/GroupSchema.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/settings/Settings.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/addresscheck/AddressCheckDialog.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/diagnostics/ErrorForm.h"
#include "ui/duplicates/DuplicateDialog.h"
#include "ui/formview/RecordForm.h"
#include "ui/help/HelpPopup.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/HelpWindow.h"
#include "ui/importwizard/ImportWizard.h"
#include "ui/mainwindow/InfoDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mappings/MappingsDialog.h"
#include "ui/messageview/MessageView.h"
#include "ui/newgroup/NewGroupDialog.h"
#include "ui/platform/DesktopShell.h"
#include "ui/platform/GermanLanguage.h"
#include "ui/platform/WidgetPrompter.h"
#include "ui/sendstatus/StatusWindow.h"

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

// The tab's caption as a part of a file name: "DFÜ Netzwerk" becomes "dfue-netzwerk".
QString fileNamePart(QString caption) {
  caption = caption.toLower();
  caption.replace(u"ä"_s, u"ae"_s).replace(u"ö"_s, u"oe"_s).replace(u"ü"_s, u"ue"_s).replace(u"ß"_s, u"ss"_s);
  QString part;
  for (const QChar c : caption) part += (c.isLetterOrNumber() && c.unicode() < 0x80) ? c : u'-';
  return part;
}

// The tab widgets whose nearest enclosing tab widget is `tabs`.
QList<QTabWidget*> innerTabs(QTabWidget* tabs, QWidget* page) {
  QList<QTabWidget*> found;
  for (QTabWidget* inner : page->findChildren<QTabWidget*>()) {
    QWidget* up = inner->parentWidget();
    while (up && !qobject_cast<QTabWidget*>(up)) up = up->parentWidget();
    if (up == tabs) found.append(inner);
  }
  return found;
}

// Saves the window once for every tab of `tabs` and of the tab widgets on its pages; a page that
// scrolls is saved a second time scrolled to its end ("-ende").
void saveTabs(QWidget* window, QTabWidget* tabs, const QString& prefix) {
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    const QString name = u"%1-%2-%3"_s.arg(prefix).arg(i + 1).arg(fileNamePart(tabs->tabText(i)));
    const QList<QTabWidget*> inner = innerTabs(tabs, tabs->widget(i));
    if (!inner.isEmpty()) {
      for (QTabWidget* sub : inner) saveTabs(window, sub, name);
      continue;
    }
    save(window, name);
    // The nearest scroll area around the page, if it can scroll.
    for (QWidget* up = tabs->widget(i); up; up = up->parentWidget()) {
      auto* area = qobject_cast<QScrollArea*>(up);
      if (!area) continue;
      if (QScrollBar* bar = area->verticalScrollBar(); bar->maximum() > 0) {
        bar->setValue(bar->maximum());
        save(window, name + u"-ende"_s);
        bar->setValue(0);
      }
      break;
    }
  }
  tabs->setCurrentIndex(0);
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
  QStringList args = QApplication::arguments().mid(1);
  const bool minimum = args.removeAll(u"--minimum"_s) > 0;
  double fontFactor = 1;
  if (const qsizetype at = args.indexOf(u"--font-factor"_s); at >= 0 && at + 1 < args.size()) {
    fontFactor = args.takeAt(at + 1).toDouble();
    args.removeAt(at);
  }
  if (args.size() != 2 || fontFactor <= 0) {
    std::fprintf(stderr, "Aufruf: kalmora-screenshots [--minimum] [--font-factor F] PROGRAMMORDNER ZIELORDNER\n");
    return 2;
  }
  QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
  kalmora::useGermanLanguage();
  QApplication::setApplicationName(u"Kalmora"_s);
  if (fontFactor != 1) {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * fontFactor);
    QApplication::setFont(font);
  }
  target = args[1];
  QDir().mkpath(target);
  QTemporaryDir temp;

  const QString programDir = args[0];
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
  window.resize(minimum ? window.minimumSize() : QSize(1000, 700));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  save(&window, u"1-nachricht"_s);
  window.sideBarButtonClick(u"Empfänger"_s);
  // The example group is the start group; opened here when the settings name another.
  if (!window.groupOpen()) kalmora::runCommand([&] { window.openGroup(programDir + u"/Empfänger/Beispiel.dat"_s); });
  save(&window, u"2-empfaenger"_s);
  // The grid flat, with grid lines, as "3D" switched off shows it.
  QAction* threeD = window.findChild<QAction*>(u"mnu3D"_s);
  threeD->trigger();
  save(&window, u"2-empfaenger-flach"_s);
  threeD->trigger();
  // The merge preview of the example group, in its own window rather than the browser.
  window.settings().setFlag(kalmora::Key::HtmlPreview, false);
  saveModal([&] { window.preview(); }, u"15-vorschau"_s);
  // The status window during a dry run of the example group, with the window behind it.
  {
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      kalmora::StatusWindow* status = window.statusWindow();
      if (!status->isVisible() || status->upperText().isEmpty()) return;
      watch.stop();
      QTest::qWait(80);  // the window paints its reports at most every 50 ms
      save(status, u"17-versand-status"_s);
      save(&window, u"17-versand-hauptfenster"_s);
    });
    watch.start();
    kalmora::runCommand([&] { window.dispatcher().sendToFolder(temp.filePath(u"Probeversand"_s)); });
  }
  window.sideBarButtonClick(u"Setup"_s);
  saveTabs(&window, window.findChild<QTabWidget*>(u"pcSetup"_s), u"3-setup"_s);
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

  // The windows of the recipient side, over a group in the temporary folder with a pair of doubles.
  {
    const QString path = kalmora::recipients::createGroup(temp.path(), u"Bilder"_s, {u"Ort"_s});
    kalmora::tablestore::Table group;
    kalmora::recipients::RecipientHooks hooks(group, prompter);
    hooks.attach();
    kalmora::recipients::openGroupTable(group, hooks, path);
    for (const auto& [name, address, place] : {std::tuple{u"Anna Berg"_s, u"anna@example.de"_s, u"Bonn"_s},
                                               std::tuple{u"Bernd Koch"_s, u"bernd@example.de"_s, u"Köln"_s},
                                               std::tuple{u"Anna Berg"_s, u"anna@example.de"_s, u"Bonn"_s}}) {
      group.append();
      group.field(kalmora::recipients::kFieldName).setAsString(name);
      group.field(kalmora::recipients::kFieldEmail).setAsString(address);
      group.field(u"Ort"_s).setAsString(place);
      group.post();
    }
    group.first();
    kalmora::NewGroupDialog newGroup(temp.path(), prompter, &window);
    saveModal([&] { newGroup.exec(); }, u"11-neue-gruppe"_s);
    kalmora::RecordForm form(group, prompter, &window);
    saveModal([&] { form.exec(); }, u"12-formular"_s);
    kalmora::AddressCheckDialog check(group, hooks.emailField(), prompter, &window);
    saveModal([&] { check.exec(); }, u"13-adresspruefung"_s);
    kalmora::DuplicateDialog duplicates(group, hooks.emailField(), temp.path(), prompter, &window);
    duplicates.search();
    saveModal([&] { duplicates.exec(); }, u"14-doppelte-adressen"_s);
    // A source whose fields partly match: "ort" is assigned as the source writes it, "Telefon"
    // has no field of the group.
    const QString source = kalmora::recipients::createGroup(temp.path(), u"Altkunden"_s, {u"ort"_s, u"Telefon"_s});
    {
      kalmora::tablestore::Table table;
      table.setTableName(source);
      table.open();
      for (const QString& name : {u"Clara Weiß"_s, u"Dieter Lang"_s}) {
        table.append();
        table.field(kalmora::recipients::kFieldName).setAsString(name);
        table.post();
      }
    }
    kalmora::MappingsDialog mappings(group, prompter, temp.path(), &window);
    mappings.openSource(source);
    saveModal([&] { mappings.exec(); }, u"16-kalmora-daten-importieren"_s);

    // The import wizard over the example customer list, on its first three pages.
    const QString kunden = QStringLiteral(KALMORA_EXAMPLES_DIR "/Kunden.csv");
    const QStringList pages = {u"18-import-quelle"_s, u"18-import-format"_s, u"18-import-felder"_s};
    for (int page = 0; page < pages.size(); ++page) {
      kalmora::ImportWizard wizard(group, prompter, hooks.emailField(), programDir, temp.path(), &window);
      kalmora::runCommand([&] { wizard.startWith(kunden, kalmora::importing::guessSpec(kunden)); });
      QTimer::singleShot(0, [&wizard, page] {
        for (int i = 0; i < page; ++i) wizard.next();
      });
      saveModal([&] { wizard.exec(); }, pages[page]);
    }
  }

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
