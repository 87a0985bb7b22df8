// The tab "Allgemein": the sender's details and the text block library.
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/settingspage/SettingsTabs.h"
#include "ui/textblocks/TextBlockList.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// The text block table and the prompter are only passed on to TextBlockList, which becomes a child
// of the page.
QWidget* buildGeneralTab(SettingsControls& c, tablestore::Table& textBlocks, Prompter& prompter, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(u"tsAllgemein"_s);

  // The three sender fields are parented to the group box, and their labels come from the form
  // rows.
  auto* sender = new QGroupBox(u"Absender-Informationen"_s, page);
  c.txtUserName = makeLineEdit(u"txtUserName"_s, 106, sender);
  c.txtUserMail = makeLineEdit(u"txtUserMail"_s, 107, sender);
  c.txtUserReply = makeLineEdit(u"txtUserReply"_s, 108, sender);
  auto* form = new QFormLayout;
  form->addRow(u"Von, Name"_s, c.txtUserName);
  form->addRow(u"Von, E-Mail-Adresse"_s, c.txtUserMail);
  form->addRow(u"Antwort E-Mail-Adresse"_s, c.txtUserReply);
  auto* senderLayout = new QVBoxLayout(sender);
  senderLayout->addLayout(form);
  senderLayout->addWidget(
      makeNote(u"Diese Angaben gelten für den SMTP-Versand, bei MAPI-Versand gelten die des Mail-Clients. Viele "
               "Provider akzeptieren nur Absenderadressen, die auch bei ihnen geführt werden."_s,
               sender));

  c.textBlocks = new TextBlockList(textBlocks, prompter, page);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(sender);
  // Stretch factor 1 lets the text block list take all the height the sender group does not need.
  layout->addWidget(c.textBlocks, 1);
  return page;
}

}  // namespace kalmora
