/*
 * Shows a modal dialog that edits the text block table's pending record. The constructor fills the
 * name and text fields from the current field values, and accept or reject finish the edit. The
 * caller must first put the table into append or edit state. accept writes both fields and posts
 * only while the table is in Edit or Insert state, and reject cancels that state. Both run their
 * table calls inside runCommand.
 */
#include "ui/textblocks/TextBlockEditDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/CommandBoundary.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

TextBlockEditDialog::TextBlockEditDialog(tablestore::Table& table, QWidget* parent) : QDialog(parent), table_(table) {
  setObjectName(u"frmBaustein"_s);
  setWindowTitle(u"Textbausteine"_s);
  setModal(true);

  name_ = new QLineEdit(this);
  name_->setObjectName(u"txtName"_s);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(u"memBaustein"_s);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves the focus on instead of inserting a tab character into the block.
  text_->setTabChangesFocus(true);

  auto* nameLabel = new QLabel(u"Name"_s, this);
  nameLabel->setBuddy(name_);
  auto* textLabel = new QLabel(u"Baustein"_s, this);
  textLabel->setBuddy(text_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(u"&OK"_s, QDialogButtonBox::AcceptRole);
  ok->setObjectName(u"btnOk"_s);
  // As the default button, OK takes Enter pressed in the name field.
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
  cancel->setObjectName(u"btnAbbrechen"_s);
  connect(buttons, &QDialogButtonBox::accepted, this, &TextBlockEditDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TextBlockEditDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameLabel);
  layout->addWidget(name_);
  layout->addWidget(textLabel);
  layout->addWidget(text_, 1);
  layout->addWidget(buttons);
  resize(460, 340);

  // On a closed table both fields stay empty.
  if (table_.active()) {
    if (auto field = table_.findField(textblocks::kFieldName)) {
      // The field's width bounds the name, so storing never fails on a long name.
      if (field->type() == tablestore::FieldType::String && field->size() > 0) name_->setMaxLength(field->size());
      name_->setText(field->asString());
    }
    if (auto field = table_.findField(textblocks::kFieldBaustein)) text_->setPlainText(field->asString());
  }
}

bool TextBlockEditDialog::pending() const {
  // Only Edit and Insert leave something to post or cancel. Any other state makes accept close
  // without storing.
  return table_.state() == tablestore::TableState::Edit || table_.state() == tablestore::TableState::Insert;
}

void TextBlockEditDialog::accept() {
  bool stored = false;
  runCommand([&] {
    if (pending()) {
      table_.field(textblocks::kFieldName).setValue(name_->text());
      table_.field(textblocks::kFieldBaustein).setValue(text_->toPlainText());
      table_.post();
    }
    // Set only after post returns, so a throw from setValue or post leaves it false.
    stored = true;
  });
  // A refused entry keeps the dialog open with the input.
  if (stored) QDialog::accept();
}

void TextBlockEditDialog::reject() {
  runCommand([&] {
    if (pending()) table_.cancel();
  });
  // Unlike accept, reject closes without checking whether the cancel worked.
  QDialog::reject();
}

}  // namespace kalmora
