/*
 * Builds the attributes dialog from two radio-button groups, two line edits and a check box, and
 * maps them to and from a MessageAttributes value. Each radio button's id in its QButtonGroup is
 * its index in the item list. attributes() therefore reads priority and sensitivity as
 * checkedId(), and setAttributes checks the button with the stored id. The constructor ends by
 * loading a default MessageAttributes, so the groups start on the default's items. "&Hilfe"
 * forwards the help topic to the handler set by setHelpHandler, if there is one.
 */
#include "ui/messageview/AttributesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/diagnostics/CommandBoundary.h"
#include "ui/messageview/OneLine.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// group is an out-parameter: the caller's member receives the new QButtonGroup, which the box
// owns.
QGroupBox* radioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                      QButtonGroup*& group) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    // Both groups have a "Normal": the group's title tells them apart for a screen reader.
    button->setAccessibleName(items[i] + u" ("_s + title + u")"_s);
    // The id is the item's index. For priority, "Hoch" is 0, "Normal" 1 and "Niedrig" 2; for
    // sensitivity, "Normal" is 0 up to "Vertraulich" 3. These ids are the values stored in
    // MessageAttributes.
    group->addButton(button, i);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  return box;
}

// Example: a priority of 7 has no button, so the button with the fallback id is checked instead.
void choose(QButtonGroup* group, int id, int fallback) {
  QAbstractButton* button = group->button(id);
  if (!button) button = group->button(fallback);  // a value without an item, from a damaged file
  button->setChecked(true);
}

}  // namespace

AttributesDialog::AttributesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(u"TfrmOptionen"_s);
  setWindowTitle(u"Nachricht: Attribute"_s);

  QGroupBox* priority =
      radioGroup(this, u"rgDringlichkeit"_s, u"Dringlichkeit"_s, {u"Hoch"_s, u"Normal"_s, u"Niedrig"_s}, priority_);
  QGroupBox* sensitivity = radioGroup(this, u"rgVertraulichkeit"_s, u"Vertraulichkeit"_s,
                                      {u"Normal"_s, u"Persönlich"_s, u"Privat"_s, u"Vertraulich"_s}, sensitivity_);
  sensitivity->setToolTip(u"Für MS-OutLook"_s);
  auto* groups = new QHBoxLayout;
  groups->addWidget(priority);
  groups->addWidget(sensitivity);

  auto* header = new QGroupBox(u"Zusätzliche Header-Informationen"_s, this);
  headerName_ = new QLineEdit(header);
  headerName_->setObjectName(u"Edit1"_s);
  headerValue_ = new QLineEdit(header);
  headerValue_->setObjectName(u"Edit2"_s);
  headerName_->setAccessibleName(u"Zusätzliche Header-Informationen: Name"_s);
  headerValue_->setAccessibleName(u"Zusätzliche Header-Informationen: Wert"_s);
  keepOnOneLine(*headerName_);
  keepOnOneLine(*headerValue_);
  auto* headerLayout = new QHBoxLayout(header);
  // Name and value share the row in the ratio 2:3, with the colon label between them.
  headerLayout->addWidget(headerName_, 2);
  headerLayout->addWidget(new QLabel(u":"_s, header));
  headerLayout->addWidget(headerValue_, 3);

  readReceipt_ = new QCheckBox(u"Lesebestätigung anfordern"_s, this);
  readReceipt_->setObjectName(u"ckbEmpfang"_s);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(u"Schließen"_s, QDialogButtonBox::AcceptRole);
  close->setObjectName(u"btnSchliessen"_s);
  close->setDefault(true);
  QPushButton* help = buttons->addButton(u"&Hilfe"_s, QDialogButtonBox::HelpRole);
  help->setObjectName(u"btnHilfe"_s);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // The help button does nothing while no handler is set.
  connect(help, &QPushButton::clicked, this, guarded([this] {
            if (help_) help_(kHelpTopic);
          }));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(header);
  layout->addWidget(readReceipt_);
  layout->addWidget(buttons);

  // Puts every control on the values of a default-constructed MessageAttributes.
  setAttributes(MessageAttributes{});
}

MessageAttributes AttributesDialog::attributes() const {
  // Fields in aggregate order: priority, sensitivity, header name, header value, read receipt.
  // checkedId() gives -1 for a group with no checked button.
  return {priority_->checkedId(), sensitivity_->checkedId(), headerName_->text(), headerValue_->text(),
          readReceipt_->isChecked()};
}

void AttributesDialog::setAttributes(const MessageAttributes& attributes) {
  // The fallback id is taken from a freshly constructed MessageAttributes.
  choose(priority_, attributes.priority, MessageAttributes{}.priority);
  choose(sensitivity_, attributes.sensitivity, MessageAttributes{}.sensitivity);
  headerName_->setText(attributes.headerName);
  headerValue_->setText(attributes.headerValue);
  readReceipt_->setChecked(attributes.readReceipt);
}

}  // namespace kalmora
