/*
 * Shows the text block table as a one-column list of names, beside a read-only pane with the
 * current block's text and buttons to add, edit and delete. A TextBlockModel over the name field
 * feeds the list. Its currentRowChanged and modelReset signals refresh the pane, which reads the
 * text straight from the table row. Neu and Ändern put the table into append or edit state and
 * then run the modal edit dialog, which posts or cancels. Löschen removes the current record after
 * a Yes.
 */
#include "ui/textblocks/TextBlockList.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/platform/ports.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/platform/CurrentRowList.h"
#include "ui/textblocks/TextBlockEditDialog.h"
#include "ui/textblocks/TextBlockModel.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

TextBlockList::TextBlockList(tablestore::Table& table, Prompter& prompter, QWidget* parent)
    : QGroupBox(u"Textbausteine"_s, parent), table_(table), prompter_(prompter) {
  setObjectName(u"grpBausteine"_s);
  // The model shows only the name. The block's text reaches the pane through showCurrent instead.
  model_ = new TextBlockModel(table_, {textblocks::kFieldName}, this);

  list_ = new QTableView(this);
  list_->setObjectName(u"dbgBausteine"_s);
  list_->setAccessibleName(u"Textbausteine"_s);
  showAsCurrentRowList(list_, model_);
  list_->horizontalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->verticalHeader()->hide();
  list_->setShowGrid(false);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(u"memBausteinText"_s);
  text_->setReadOnly(true);
  text_->setAccessibleName(u"Baustein"_s);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* nameLabel = new QLabel(u"Name"_s, this);
  auto* textLabel = new QLabel(u"Baustein"_s, this);

  auto* add = new QPushButton(u"Neu"_s, this);
  add->setObjectName(u"btnNeu"_s);
  auto* edit = new QPushButton(u"Ändern"_s, this);
  edit->setObjectName(u"btnEdit"_s);
  auto* remove = new QPushButton(u"Löschen"_s, this);
  remove->setObjectName(u"btnDelete"_s);
  connect(add, &QPushButton::clicked, this, guarded([this] { addTextBlock(); }));
  connect(edit, &QPushButton::clicked, this, guarded([this] { editTextBlock(); }));
  connect(remove, &QPushButton::clicked, this, guarded([this] { deleteTextBlock(); }));

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(edit);
  buttons->addWidget(remove);
  buttons->addStretch();

  auto* layout = new QGridLayout(this);
  layout->addWidget(nameLabel, 0, 0);
  layout->addWidget(textLabel, 0, 1);
  layout->addWidget(list_, 1, 0);
  layout->addWidget(text_, 1, 1);
  layout->addLayout(buttons, 1, 2);
  // Of the spare width, the name list gets two parts and the text pane three.
  layout->setColumnStretch(0, 2);
  layout->setColumnStretch(1, 3);

  // The table's current entry shows in the pane too.
  connect(model_, &TextBlockModel::currentRowChanged, this, &TextBlockList::showCurrent);
  // After a reset the pane is refreshed from the row the model reports at that moment.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { showCurrent(model_->currentRow()); });
  // Fills the pane once at start, before any table change arrives.
  showCurrent(model_->currentRow());
}

void TextBlockList::showCurrent(int row) {
  QString text;
  // Row -1 (an empty or closed table), an inactive table or a missing text field all clear the
  // pane.
  if (row >= 0 && table_.active()) {
    if (auto field = table_.findField(textblocks::kFieldBaustein))
      text = table_.rowValues(row).value(field->index()).toString();
  }
  text_->setPlainText(text);
}

void TextBlockList::runEditDialog() {
  // The dialog is parented to the top-level window. exec blocks until it closes, and the dialog is
  // destroyed on return.
  TextBlockEditDialog dialog(table_, window());
  dialog.exec();
}

void TextBlockList::addTextBlock() {
  // Appending first puts the table in Insert state, so the dialog opens on the new record's empty
  // fields.
  table_.append();
  runEditDialog();
}

void TextBlockList::editTextBlock() {
  table_.edit();
  runEditDialog();
}

void TextBlockList::deleteTextBlock() {
  // Any answer other than Yes leaves the table untouched.
  if (prompter_.confirm(u"Aktuellen Textbaustein wirklich löschen?"_s) != Answer::Yes) return;
  table_.remove();
}

}  // namespace kalmora
