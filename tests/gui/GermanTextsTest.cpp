// No English left: every window and dialog, Qt's own file and folder dialogs with their
// questions, and the context menus of the edit fields speak German once the program has loaded
// Qt's German translations.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "TestFiles.h"
#include "WindowTour.h"
#include "ui/platform/GermanLanguage.h"
#include "ui/platform/WidgetPrompter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Texts of Qt's widgets and dialogs as they read untranslated; compared after taking off
// accelerator marks, shortcuts, trailing colons and ellipses.
const QStringList kEnglish = {u"Look in"_s,
                              u"Directory"_s,
                              u"File name"_s,
                              u"Files of type"_s,
                              u"Back"_s,
                              u"Forward"_s,
                              u"Parent Directory"_s,
                              u"Create New Folder"_s,
                              u"List View"_s,
                              u"Detail View"_s,
                              u"Size"_s,
                              u"Type"_s,
                              u"Date Modified"_s,
                              u"Kind"_s,
                              u"Open"_s,
                              u"Save"_s,
                              u"Cancel"_s,
                              u"Choose"_s,
                              u"Yes"_s,
                              u"No"_s,
                              u"Yes to All"_s,
                              u"No to All"_s,
                              u"Undo"_s,
                              u"Redo"_s,
                              u"Cut"_s,
                              u"Copy"_s,
                              u"Paste"_s,
                              u"Delete"_s,
                              u"Select All"_s,
                              u"Close"_s,
                              u"Help"_s,
                              u"Apply"_s,
                              u"Reset"_s,
                              u"Abort"_s,
                              u"Retry"_s,
                              u"Ignore"_s,
                              u"Show Details"_s,
                              u"Hide Details"_s,
                              u"Recent Places"_s,
                              u"My Computer"_s,
                              u"New Folder"_s,
                              u"Rename"_s,
                              u"Show hidden files"_s,
                              u"Folder"_s,
                              u"Directories"_s,
                              u"Copy Link Location"_s,
                              u"Insert Unicode control character"_s,
                              u"Step up"_s,
                              u"Step down"_s};
// Parts of longer English sentences of Qt's dialogs.
const QStringList kEnglishParts = {u"already exists"_s, u"Do you want"_s, u"Please verify"_s, u"not found"_s,
                                   u"does not exist"_s};

// Keeps only the text before the first tab, which drops a shortcut column. It then removes every
// ampersand, trims, and strips at most one trailing colon, then one "...", then one "…", in that
// order. For example, "&Undo\tCtrl+Z" becomes "Undo", and "Files of type:" becomes "Files of
// type".
QString normalised(QString text) {
  text = text.section(u'\t', 0, 0).remove(u'&').trimmed();
  for (const QString& tail : {u":"_s, u"..."_s, u"…"_s}) {
    if (text.endsWith(tail)) text.chop(tail.size());
  }
  return text.trimmed();
}

// A text counts as English if its normalised form matches a whole entry of kEnglish or contains
// any entry of kEnglishParts, ignoring case. An empty text matches neither, so the many empty
// tooltips and names collected by visibleTexts never count.
bool isEnglish(const QString& text) {
  const QString plain = normalised(text);
  if (kEnglish.contains(plain, Qt::CaseInsensitive)) return true;
  return std::any_of(kEnglishParts.begin(), kEnglishParts.end(),
                     [&](const QString& part) { return plain.contains(part, Qt::CaseInsensitive); });
}

// Appends each action's text and tooltip, empty ones included, and recurses into any submenu so
// nested menu entries are checked too.
void addActions(QStringList& texts, const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    texts << action->text() << action->toolTip();
    if (action->menu()) addActions(texts, action->menu()->actions());
  }
}

// Every text a user can see or hear in the widget tree under root, including the standard
// context menu of each edit field.
QStringList visibleTexts(QWidget* root) {
  // findChildren returns only descendants, so the root is prepended to check its own texts. The
  // window title is taken once, from the root alone.
  QStringList texts{root->windowTitle()};
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    texts << w->toolTip() << w->accessibleName() << w->accessibleDescription() << w->statusTip();
    addActions(texts, w->actions());
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* box = qobject_cast<QGroupBox*>(w)) texts << box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->placeholderText();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    // Header labels come from the model, so a header without a model has nothing to read. Each of
    // its sections contributes its display text.
    if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model()) {
      for (int i = 0; i < header->count(); ++i) {
        texts << header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
      }
    }
    // QLineEdit, QTextEdit and QPlainTextEdit are unrelated classes, so at most one cast succeeds.
    // The unique_ptr deletes the created menu at the end of each iteration, and no menu is ever
    // shown.
    std::unique_ptr<QMenu> menu;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) menu.reset(edit->createStandardContextMenu());
    if (auto* edit = qobject_cast<QTextEdit*>(w)) menu.reset(edit->createStandardContextMenu());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) menu.reset(edit->createStandardContextMenu());
    if (menu) addActions(texts, menu->actions());
  }
  return texts;
}

// Duplicates are removed so a text repeated across widgets is reported once.
QStringList englishTexts(QWidget* root) {
  QStringList found;
  for (const QString& text : visibleTexts(root)) {
    if (isEnglish(text)) found << text;
  }
  found.removeDuplicates();
  return found;
}

}  // namespace

class GermanTextsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs before every other slot, so the checks below only run with the German translations
  // loaded.
  void initTestCase() { QVERIFY2(kalmora::useGermanLanguage(), "Qt's German translations are missing"); }

  // The checker itself finds what an untranslated Qt shows.
  void englishIsRecognised() {
    // The tab and ampersand are stripped, giving a kEnglish entry. A German text with the same
    // shortcut shape and a word on neither list must pass.
    QVERIFY(isEnglish(u"&Undo\tCtrl+Z"_s));
    QVERIFY(isEnglish(u"Files of type:"_s));
    QVERIFY(isEnglish(u"Notiz.txt already exists.\nDo you want to replace it?"_s));
    QVERIFY(!isEnglish(u"&Rückgängig\tStrg+Z"_s));
    QVERIFY(!isEnglish(u"Name"_s));
  }

  // Findings are collected with the window's name rather than failing at the first one, so one run
  // lists every English text in every window.
  void everyWindowAndDialogIsGerman() {
    kalmora::test::MainWindowFixture fixture;
    QStringList found;
    kalmora::test::tourWindows(fixture, [&](QWidget* window, const QString& name) {
      for (const QString& text : englishTexts(window)) found << name + u": "_s + text;
    });
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
  }

  // The file dialogs with their detail view, the question before a file is replaced, and the
  // folder chooser.
  void fileDialogsAreGerman() {
    // An existing file of 1500 bytes gives the detail view a row to show and makes saving under
    // the same name ask before replacing it.
    kalmora::test::TempFolder folder;
    const QString existing = folder.path(u"Notiz.kbr"_s);
    kalmora::test::writeFile(existing, QByteArray(1500, 'x'));
    kalmora::WidgetPrompter prompter;
    const kalmora::Prompter::FileDialog request{
        u"Speichern unter"_s, u"Kalmora Nachricht (*.kbr)|*.kbr"_s, u"kbr"_s, folder.dir(), QString(), true};
    QStringList found;
    QString date;
    QString replaceQuestion;
    // The handler is registered before saveFile opens the dialog.
    kalmora::test::answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setViewMode(QFileDialog::Detail);
      auto* view = dialog->findChild<QAbstractItemView*>(u"treeView"_s);
      if (!view) {
        found << u"no detail view"_s;
        dialog->reject();
        return;
      }
      // The folder is listed in the background, slowly on a busy machine.
      for (int i = 0; i < 1000 && view->model()->rowCount(view->rootIndex()) == 0; ++i) QTest::qWait(10);
      date = view->model()->index(0, 3, view->rootIndex()).data().toString();
      found << englishTexts(dialog);
      // Registered before accept, so it answers the replace question that accepting the existing
      // name raises. Rejecting the box leaves the file dialog open, so the dialog is rejected too
      // and saveFile can return.
      kalmora::test::answerNextModal<QMessageBox>([&](QMessageBox* box) {
        replaceQuestion = box->text();
        found << englishTexts(box);
        box->reject();
        dialog->reject();
      });
      // Typed, not selectFile(): that leaves the name field alone while it has the focus, which
      // depends on whether the window manager made the dialog active.
      auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
      // Without the name field there is nothing to type into, so the dialog is closed and the
      // missing field is reported.
      if (!name) {
        found << u"no file name field"_s;
        dialog->reject();
        return;
      }
      name->setText(u"Notiz.kbr"_s);
      // If the dialog is still visible after accept, neither the replace question nor the dialog's
      // own acceptance has closed it.
      QMetaObject::invokeMethod(dialog, "accept");
      if (dialog->isVisible()) {
        found << u"the dialog did not take the typed name"_s;
        dialog->reject();
      }
    });
    // Blocks until the handlers above have closed every dialog it opened.
    prompter.saveFile(request);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    QVERIFY2(QRegularExpression(u"^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"_s).match(date).hasMatch(),
             qPrintable(date));
    // The question must name the file. An empty string here means the replace question never
    // appeared.
    QVERIFY2(replaceQuestion.contains(u"Notiz.kbr"_s), qPrintable(replaceQuestion));

    // The folder chooser is checked the same way and rejected at once, with any findings added to
    // the same list.
    kalmora::test::answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
      found << englishTexts(dialog);
      dialog->reject();
    });
    prompter.chooseFolder(folder.dir(), true);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
  }
};

// Creates the application and runs the private slots in the order they are declared.
QTEST_MAIN(GermanTextsTest)
#include "GermanTextsTest.moc"
