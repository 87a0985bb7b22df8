/*
 * Builds the dialog around a ConditionList, a row of command buttons and a read-only box showing
 * the rows' filter text. Every ConditionList::changed runs update(), which works out the text with
 * conditionText and enables the buttons from the list's current row. Load parses a file into rows
 * through FilterExpression and conditionRows, and save writes the current filter text; both
 * remember the path for the next file dialog. accept() hands the text to GroupFilter::apply and
 * closes only when no Error is thrown. The tab order is worked out afresh from the live controls
 * on each Tab press.
 */
#include "ui/filterbuilder/FilterDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/filterbuilder/ConditionText.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/tablestore/Table.h"
#include "ui/filterbuilder/ConditionList.h"
#include "ui/filterbuilder/GroupFilter.h"
#include "ui/help/HelpNumber.h"
#include "ui/help/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using filterbuilder::ConditionRow;
using filterbuilder::FilterExpression;

namespace {

QPushButton* commandButton(const QString& caption, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);  // Enter anywhere in the dialog is OK
  return button;
}

}  // namespace

FilterDialog::FilterDialog(GroupFilter& filter, Prompter& prompter, QWidget* parent)
    : QDialog(parent), filter_(filter), prompter_(prompter), fields_(filter.fields()) {
  setObjectName(u"TfrmFilter"_s);
  setWindowTitle(kCaption);
  setHelpNumber(this, kHelpTopic);
  setModal(true);

  auto* listLabel = new QLabel(u"&Bedingungen:"_s, this);
  // list_ must exist before makeCommands, which connects buttons to its slots.
  list_ = new ConditionList(fields_, this);
  list_->setAccessibleName(u"Bedingungen"_s);
  listLabel->setBuddy(list_);
  list_->setMinimumSize(560, 180);

  auto* textLabel = new QLabel(u"Filte&rtext:"_s, this);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(u"txtFilter"_s);
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  text_->setTabChangesFocus(true);
  text_->setAccessibleName(u"Filtertext"_s);
  // Three lines tall plus room for the frame: a line spacing of 16 px gives 3*16+12 = 60 px.
  text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 3 + 12);
  textLabel->setBuddy(text_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
  ok->setObjectName(u"btnOK"_s);
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
  cancel->setObjectName(u"btnAbbrechen"_s);
  cancel->setAutoDefault(false);
  QPushButton* help = buttons->addButton(u"&Hilfe"_s, QDialogButtonBox::HelpRole);
  help->setObjectName(u"btnHilfe"_s);
  help->setAutoDefault(false);
  // Kept for focusNextPrevChild, which puts these last in the tab order.
  closing_ = {ok, cancel, help};
  // OK and Enter both reach the overridden accept(), so a refused condition keeps the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FilterDialog::reject);
  // A handler that has been set replaces the help window; the F1 shortcut below shares this
  // lambda.
  const auto showHelp = [this] {
    if (help_) {
      help_(kHelpTopic);
    } else {
      showHelpTopic(kHelpTopic, this);
    }
  };
  connect(help, &QPushButton::clicked, this, showHelp);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listLabel);
  layout->addWidget(list_, 1);
  layout->addWidget(makeCommands());
  layout->addWidget(textLabel);
  layout->addWidget(text_);
  layout->addWidget(buttons);

  // Connected before setRows, so the first rebuild's changed() fills the text and sets the
  // buttons.
  connect(list_, &ConditionList::changed, this, &FilterDialog::update);

  QList<ConditionRow> rows;
  try {
    rows = filterbuilder::conditionRows(FilterExpression::parse(filter.condition()), fields_);
  } catch (const Error&) {
    // A held condition is always one the rows made; should it not fit the group, start afresh.
  }
  // After a parse failure rows stays empty, and the list shows only the prompt line.
  setRows(rows);
}

QWidget* FilterDialog::makeCommands() {
  auto* commands = new QWidget(this);
  add_ = commandButton(u"&Neue Bedingung"_s, u"btnNeu"_s, commands);
  delete_ = commandButton(u"&Löschen"_s, u"btnLoeschen"_s, commands);
  indent_ = commandButton(u"&Einrücken"_s, u"btnEinruecken"_s, commands);
  outdent_ = commandButton(u"&Ausrücken"_s, u"btnAusruecken"_s, commands);
  load_ = commandButton(u"La&den…"_s, u"btnLaden"_s, commands);
  save_ = commandButton(u"&Speichern…"_s, u"btnSpeichern"_s, commands);
  auto* layout = new QHBoxLayout(commands);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* button : {add_, delete_, indent_, outdent_}) layout->addWidget(button);
  layout->addStretch(1);
  layout->addWidget(load_);
  layout->addWidget(save_);
  // Like the prompt line, adding needs at least one field.
  add_->setEnabled(!fields_.isEmpty());
  connect(add_, &QPushButton::clicked, list_, &ConditionList::addCondition);
  connect(delete_, &QPushButton::clicked, list_, &ConditionList::deleteCurrent);
  connect(indent_, &QPushButton::clicked, list_, &ConditionList::indentCurrent);
  connect(outdent_, &QPushButton::clicked, list_, &ConditionList::outdentCurrent);
  connect(load_, &QPushButton::clicked, this, &FilterDialog::load);
  connect(save_, &QPushButton::clicked, this, &FilterDialog::save);
  return commands;
}

QList<ConditionRow> FilterDialog::rows() const { return list_->rows(); }

void FilterDialog::setRows(const QList<ConditionRow>& rows) { list_->setRows(rows); }

QString FilterDialog::filterText() const { return filterbuilder::conditionText(list_->rows(), fields_); }

void FilterDialog::update() {
  text_->setPlainText(filterText());
  // A button that loses its use hands the focus to the rows rather than to nothing.
  const bool hadFocus = delete_->hasFocus() || indent_->hasFocus() || outdent_->hasFocus() || save_->hasFocus();
  delete_->setEnabled(list_->currentRow() >= 0);
  indent_->setEnabled(list_->canIndent());
  outdent_->setEnabled(list_->canOutdent());
  // Saving needs at least one row; an empty filter text is not offered for saving.
  save_->setEnabled(!list_->rows().isEmpty());
  if (hadFocus && focusWidget() && !focusWidget()->isEnabled()) list_->setFocus(Qt::OtherFocusReason);
}

// Tab and Shift+Tab walk the controls in reading order: the rows as they stand, the prompt line,
// the commands, the filter text, OK, Abbrechen, Hilfe. The rows come and go, so the order is
// taken from them at each step rather than kept in the window's focus chain.
bool FilterDialog::focusNextPrevChild(bool next) {
  QList<QWidget*> chain;
  QList<QWidget*> all = list_->controls();
  all += {add_, delete_, indent_, outdent_, load_, save_, text_};
  all += closing_;
  for (QWidget* widget : std::as_const(all)) {
    // Only visible, enabled controls that accept Tab: row 1's hidden connector and any hidden
    // value box are skipped.
    if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) chain.append(widget);
  }
  const qsizetype at = chain.indexOf(focusWidget());
  // Focus outside the chain falls back to Qt's own order.
  if (at < 0 || chain.isEmpty()) return QDialog::focusNextPrevChild(next);
  // The chain wraps: with 10 entries, Tab from index 9 goes to (9+1)%10 = 0, and Shift+Tab from 0
  // goes to (0+9)%10 = 9.
  QWidget* target = chain[(at + (next ? 1 : chain.size() - 1)) % chain.size()];
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

QString FilterDialog::fileDialogFolder() const {
  // The last condition file's folder comes first, else the folder of the group's table.
  if (!conditionFile_.isEmpty()) return QFileInfo(conditionFile_).absolutePath();
  return filter_.table().folder();
}

void FilterDialog::load() {
  Prompter::FileDialog dialog;
  dialog.title = u"Filterbedingung laden"_s;
  dialog.filter = kFileFilter;
  dialog.defaultExtension = kFileExtension;
  dialog.folder = fileDialogFolder();
  const std::optional<QString> path = prompter_.openFile(dialog);
  if (!path) return;
  try {
    // Lines are trimmed, blank ones dropped and the rest joined with single spaces, so a condition
    // spread over lines parses as one. Example: " a", "", "b " becomes "a b".
    QStringList lines = textfile::readLines(*path);
    for (QString& line : lines) line = line.trimmed();
    lines.removeAll(QString());
    setRows(filterbuilder::conditionRows(FilterExpression::parse(lines.join(u' ')), fields_));
    // The path is kept only after the rows were set; a failed read or parse keeps the old rows and
    // path and shows the message.
    conditionFile_ = *path;
  } catch (const Error& error) {
    prompter_.error(error.message());
  }
}

void FilterDialog::save() {
  Prompter::FileDialog dialog;
  dialog.title = u"Filterbedingung speichern"_s;
  dialog.filter = kFileFilter;
  dialog.defaultExtension = kFileExtension;
  dialog.folder = fileDialogFolder();
  // The last file's name is proposed in its folder.
  dialog.proposedName = conditionFile_.isEmpty() ? QString() : QFileInfo(conditionFile_).fileName();
  dialog.confirmOverwrite = true;
  const std::optional<QString> path = prompter_.saveFile(dialog);
  if (!path) return;
  try {
    // The whole condition is written as one line, which load reads back with the join above.
    textfile::writeLines(*path, {filterText()});
    conditionFile_ = *path;
  } catch (const Error& error) {
    prompter_.error(error.message());
  }
}

void FilterDialog::accept() {
  try {
    // An empty filter text clears the condition and shows all recipients; on an Error the message
    // is shown and the dialog stays open.
    filter_.apply(filterText());
  } catch (const Error& error) {
    prompter_.error(error.message());
    return;
  }
  QDialog::accept();
}

}  // namespace kalmora
