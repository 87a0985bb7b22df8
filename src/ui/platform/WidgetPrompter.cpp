/*
 * Implements the prompter with modal Qt dialogs that carry German button texts: message boxes with
 * a single OK, yes/no questions that tell a click on Ja or Nein apart from closing the box, a text
 * input, and file and folder dialogs. Each dialog is parented to the prompter's own widget when
 * one is set, and to the active window otherwise. Each call blocks in exec() until the user
 * answers.
 */
#include "ui/platform/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/platform/FileFilter.h"
#include "ui/platform/GermanFileDetails.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Falls back to a fixed title when the application has no name set.
QString title() { return QApplication::applicationName().isEmpty() ? u"Kalmora"_s : QApplication::applicationName(); }

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  // NoButton leaves the box empty, so the German OK is its only button.
  QMessageBox box(icon, title(), text, QMessageBox::NoButton, parent);
  box.addButton(u"OK"_s, QMessageBox::AcceptRole);
  box.exec();
}

// Left to itself a box takes its "No" button for Escape and the close box, and a question closed
// without an answer would count as No. A hidden button of its own answers "closed" instead.
void addClosedAnswer(QMessageBox& box) {
  // The standard Cancel button carries RejectRole. Once hidden it can be reached only by Escape or
  // the close box, and clickedButton() then returns it, which matches neither Ja nor Nein.
  QPushButton* closed = box.addButton(QMessageBox::Cancel);
  closed->hide();
  box.setEscapeButton(closed);
}

}  // namespace

QWidget* WidgetPrompter::parentWidget() const {
  if (parent_) return parent_;
  // May be null when no window of the program is active; the dialogs then have no parent.
  return QApplication::activeWindow();
}

void WidgetPrompter::error(const QString& text) { showBox(parentWidget(), QMessageBox::Critical, text); }

void WidgetPrompter::warning(const QString& text) { showBox(parentWidget(), QMessageBox::Warning, text); }

void WidgetPrompter::information(const QString& text) { showBox(parentWidget(), QMessageBox::Information, text); }

Answer WidgetPrompter::confirm(const QString& text) { return askYesNo(QMessageBox::Question, text); }

Answer WidgetPrompter::confirmWarning(const QString& text) { return askYesNo(QMessageBox::Warning, text); }

Answer WidgetPrompter::confirmError(const QString& text) { return askYesNo(QMessageBox::Critical, text); }

Answer WidgetPrompter::askYesNo(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, title(), text, QMessageBox::NoButton, parentWidget());
  QPushButton* yes = box.addButton(u"&Ja"_s, QMessageBox::YesRole);
  QPushButton* no = box.addButton(u"&Nein"_s, QMessageBox::NoRole);
  // Enter answers Ja.
  box.setDefaultButton(yes);
  addClosedAnswer(box);
  box.exec();
  // Any other outcome, including the hidden button, gives Closed.
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == no) return Answer::No;
  return Answer::Closed;
}

Answer WidgetPrompter::confirmForAll(const QString& text) {
  QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, parentWidget());
  QPushButton* yes = box.addButton(u"&Ja"_s, QMessageBox::YesRole);
  // Both Ja buttons share YesRole, so the answer is told apart by comparing the clicked button,
  // not by role.
  QPushButton* all = box.addButton(u"Ja, &alle"_s, QMessageBox::YesRole);
  QPushButton* no = box.addButton(u"&Nein"_s, QMessageBox::NoRole);
  box.setDefaultButton(yes);
  addClosedAnswer(box);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == all) return Answer::YesToAll;
  if (box.clickedButton() == no) return Answer::No;
  return Answer::Closed;
}

std::optional<QString> WidgetPrompter::input(const QString& caption, const QString& prompt, const QString& value) {
  QInputDialog dialog(parentWidget());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(value);
  dialog.setOkButtonText(u"OK"_s);
  dialog.setCancelButtonText(u"Abbrechen"_s);
  // Cancel, Escape and the close box all give nullopt; an accepted empty text is returned as an
  // empty string, not as nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> WidgetPrompter::runFileDialog(const FileDialog& request, bool save) {
  // The program's filter syntax is converted before Qt sees it.
  QFileDialog dialog(parentWidget(), request.title, request.folder, toQtFileFilter(request.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Opening allows only an existing file, while saving allows any name; the overwrite question is
  // dropped only when the request asks for that.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(request.defaultExtension);
  if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  dialog.setLabelText(QFileDialog::Accept, save ? u"&Speichern"_s : u"Ö&ffnen"_s);
  dialog.setLabelText(QFileDialog::Reject, u"Abbrechen"_s);
  dialog.setLabelText(QFileDialog::LookIn, u"Suchen in:"_s);
  dialog.setLabelText(QFileDialog::FileName, u"Dateiname:"_s);
  dialog.setLabelText(QFileDialog::FileType, u"Dateityp:"_s);
  useGermanFileDetails(dialog);
  // Only the first selected file is returned, since ExistingFile and AnyFile allow just one.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetPrompter::openFile(const FileDialog& dialog) { return runFileDialog(dialog, false); }

std::optional<QString> WidgetPrompter::saveFile(const FileDialog& dialog) { return runFileDialog(dialog, true); }

std::optional<QString> WidgetPrompter::chooseFolder(const QString& start, bool offerNewFolder) {
  QFileDialog dialog(parentWidget(), u"Ordner auswählen"_s, start);
  dialog.setFileMode(QFileDialog::Directory);
  // Directory mode makes the dialog return a folder, and ShowDirsOnly also keeps files out of the
  // listing.
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Qt's own dialog always offers a new folder; the desktop's dialog follows the request.
  if (!offerNewFolder) dialog.setOption(QFileDialog::ReadOnly);
  dialog.setLabelText(QFileDialog::Accept, u"Auswählen"_s);
  dialog.setLabelText(QFileDialog::LookIn, u"Suchen in:"_s);
  dialog.setLabelText(QFileDialog::FileName, u"Ordner:"_s);
  useGermanFileDetails(dialog);
  dialog.setLabelText(QFileDialog::Reject, u"Abbrechen"_s);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace kalmora
