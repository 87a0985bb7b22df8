/*
 * Builds the new-group dialog in code and decides what happens on OK. accept() reads the name and
 * the field lines and hands them to recipients::checkNewGroup. Only when that gives no refusal
 * does it create the group file through runCommand. The path returned is kept for groupPath(), and
 * the dialog closes as Accepted only after the creation has completed.
 */
#include "ui/newgroup/NewGroupDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/recipients/GroupSchema.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/help/HelpNumber.h"
#include "ui/help/HelpTopics.h"
#include "ui/platform/AccessibleNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

constexpr int kHelpNewGroup = 34;

}  // namespace

NewGroupDialog::NewGroupDialog(QString groupDir, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      groupDir_(std::move(groupDir)),
      prompter_(prompter),
      name_(new QLineEdit(this)),
      fields_(new QPlainTextEdit(this)) {
  setObjectName(u"frmTableNeu"_s);
  setWindowTitle(u"Neue Datenbank anlegen"_s);
  setModal(true);
  setHelpNumber(this, kHelpNewGroup);

  auto* header = new QLabel(
      u"Sie haben nun die Möglichkeit eine neue Datenbank zu erstellen. Geben Sie dazu den Namen der neuen "
      "Datenbank an und bestimmen Sie die benötigten Felder."_s,
      this);
  header->setObjectName(u"lblHeader"_s);
  header->setWordWrap(true);

  name_->setObjectName(u"txtGruppe"_s);
  auto* nameLabel = new QLabel(u"&Wie soll die Datenbank heißen?"_s, this);
  nameLabel->setBuddy(name_);

  // The fields every group has, shown for orientation only.
  auto* standard = new QListWidget(this);
  standard->setObjectName(u"lstStandard"_s);
  standard->addItems({recipients::kFieldName, recipients::kFieldEmail});
  standard->setEnabled(false);
  standard->setAccessibleName(u"Felder jeder Datenbank"_s);
  // Leaves room for exactly the two standard rows: twice a row's height, plus the top and bottom
  // frame and a small margin, so the list does not take space from the field editor.
  standard->setMaximumHeight(standard->sizeHintForRow(0) * 2 + 2 * standard->frameWidth() + 4);

  fields_->setObjectName(u"Memo1"_s);
  // Tab moves on to OK instead of being typed into a field name.
  fields_->setTabChangesFocus(true);
  auto* fieldsLabel = new QLabel(
      u"W&elche Felder soll die Datenbank haben? Schreiben Sie jedes neue Feld in eine separate Zeile."_s, this);
  fieldsLabel->setWordWrap(true);
  fieldsLabel->setBuddy(fields_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(u"&OK"_s, QDialogButtonBox::AcceptRole);
  ok->setObjectName(u"btnOK"_s);
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(u"&Abbruch"_s, QDialogButtonBox::RejectRole);
  cancel->setObjectName(u"btnAbbruch"_s);
  QPushButton* help = buttons->addButton(u"&Hilfe"_s, QDialogButtonBox::HelpRole);
  help->setObjectName(u"btnHilfe"_s);
  connect(buttons, &QDialogButtonBox::accepted, this, &NewGroupDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &NewGroupDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { showHelpTopic(kHelpNewGroup, this); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addSpacing(8);
  layout->addWidget(nameLabel);
  layout->addWidget(name_);
  layout->addSpacing(8);
  layout->addWidget(fieldsLabel);
  layout->addWidget(standard);
  layout->addWidget(fields_, 1);
  layout->addWidget(buttons);
  setTabOrder(name_, fields_);
  setTabOrder(fields_, ok);
  // Runs after every label has its buddy, so the name edit and the field editor get their names
  // from their labels' texts.
  nameControlsFromLabels(this);
  resize(430, 440);
  name_->setFocus();
}

QString NewGroupDialog::groupName() const { return name_->text(); }

void NewGroupDialog::accept() {
  const QString name = groupName();
  // Every line is passed on, including empty ones and the one after a trailing break; deciding
  // which lines count is left to checkNewGroup.
  const QStringList lines = fields_->toPlainText().split(u'\n');
  if (const auto refusal = recipients::checkNewGroup(groupDir_, name, lines)) {
    prompter_.error(refusal->message);
    // Only a refusal about the name moves the focus; other refusals leave it where it was.
    if (refusal->focusGroupName) name_->setFocus();
    return;
  }
  bool created = false;
  // created becomes true only when createGroup returns normally. If that call does not complete,
  // the dialog stays open and groupPath_ is not assigned.
  runCommand([&] {
    groupPath_ = recipients::createGroup(groupDir_, name, lines);
    created = true;
  });
  if (created) QDialog::accept();
}

}  // namespace kalmora
