/*
 * Builds the dialog that asks for a link type and an address and turns them into an HTML anchor
 * string. The type list and the prefix list are parallel, so the combo box's current index picks
 * the prefix. The OK button is checked again on every change of type or address. The caller reads
 * anchorFor after exec has returned Accepted, while the dialog object still exists.
 */
#include "ui/messageview/HyperlinkDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/AccessibleNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// A function-local static, built on the first call and returned by reference. Its order must match
// the prefixes, because the combo box index is used as the prefix index.
const QStringList& HyperlinkDialog::types() {
  static const QStringList items{u"Datei"_s, u"ftp:"_s, u"http:"_s, u"https:"_s, u"E-Mail:"_s, u"News:"_s};
  return items;
}

QString HyperlinkDialog::prefixOf(int type) {
  static const QStringList prefixes{u"file://"_s, u"ftp://"_s, u"http://"_s, u"https://"_s, u"mailto:"_s, u"news:"_s};
  // QStringList::value gives an empty string for an index out of range. For example, -1 (nothing
  // chosen) adds no prefix to the address.
  return prefixes.value(type);
}

QString HyperlinkDialog::anchor(int type, const QString& url, const QString& text) {
  return u"<a href=\""_s + prefixOf(type) + url + u"\">"_s + text + u"</a>"_s;
}

HyperlinkDialog::HyperlinkDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(u"TfrmHyperlink"_s);
  setWindowTitle(u"Hyperlink einfügen"_s);
  auto* details = new QGroupBox(u"Hyperlink-Details"_s, this);
  type_ = new QComboBox(details);
  type_->setObjectName(u"cbxTyp"_s);
  type_->addItems(types());
  type_->setCurrentIndex(2);  // "http:"
  url_ = new QLineEdit(details);
  url_->setObjectName(u"txtURL"_s);
  url_->setMinimumWidth(320);
  auto* form = new QFormLayout(details);
  form->addRow(u"Typ"_s, type_);
  form->addRow(u"URL"_s, url_);
  nameControlsFromLabels(details);

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(u"&OK"_s, QDialogButtonBox::AcceptRole);
  ok_->setObjectName(u"btnOK"_s);
  // As the default button it is pressed by Enter in the address field, but only while updateOk
  // keeps it enabled.
  ok_->setDefault(true);
  QPushButton* cancel = buttons->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
  cancel->setObjectName(u"btnAbbrechen"_s);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(details);
  layout->addWidget(buttons);

  // The address is what one types; the type is chosen less often.
  url_->setFocus();
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { updateOk(); });
  connect(url_, &QLineEdit::textChanged, this, [this] { updateOk(); });
  // Run once here so OK starts disabled, since the address field is still empty.
  updateOk();
}

void HyperlinkDialog::updateOk() { ok_->setEnabled(!url_->text().isEmpty() && type_->currentIndex() >= 0); }

QString HyperlinkDialog::anchorFor(const QString& selectedText) const {
  // Reads both controls at the moment of the call.
  return anchor(type_->currentIndex(), url_->text(), selectedText);
}

}  // namespace kalmora
