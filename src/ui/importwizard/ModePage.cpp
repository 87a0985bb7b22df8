/*
 * Lets the user append every row or update recipients matched by name, and writes the choice into
 * the shared spec when Importieren is pressed. As a commit page, its Next button shows the commit
 * text, and the wizard allows no way back past it.
 */
#include "ui/importwizard/ModePage.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/recipients/GroupSchema.h"
#include "ui/importwizard/ImportWizard.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

ModePage::ModePage(ImportWizard* wizard)
    : QWizardPage(wizard),
      wizard_(wizard),
      append_(new QRadioButton(u"&Alle Zeilen anhängen"_s, this)),
      update_(new QRadioButton(
          u"&Vorhandene Empfänger über das Feld „Name“ abgleichen und aktualisieren, die übrigen anhängen"_s, this)) {
  setObjectName(u"pageModus"_s);
  setTitle(u"Modus"_s);
  setSubTitle(u"Wie kommen die Zeilen in die Gruppe?"_s);
  setCommitPage(true);
  append_->setObjectName(u"optAnhaengen"_s);
  update_->setObjectName(u"optAktualisieren"_s);
  auto* hint = new QLabel(
      u"Mit „Importieren“ beginnt der Import. Bereits importierte Empfänger bleiben auch "
      "nach einem Abbruch in der Gruppe."_s,
      this);
  hint->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(append_);
  layout->addWidget(update_);
  layout->addSpacing(12);
  layout->addWidget(hint);
  layout->addStretch();
}

void ModePage::initializePage() {
  // Update by name is offered only when the group has a field equal to the name field, compared
  // case-insensitively. Without one, an UpdateByName left in the spec from an earlier import falls
  // back to Append here.
  bool hasName = false;
  for (const tablestore::FieldInfo& field : wizard_->group().fields()) {
    if (field.name.compare(recipients::kFieldName, Qt::CaseInsensitive) == 0) hasName = true;
  }
  update_->setEnabled(hasName);
  const bool update = hasName && wizard_->source.spec.mode == importing::ImportMode::UpdateByName;
  (update ? update_ : append_)->setChecked(true);
}

bool ModePage::validatePage() {
  // Runs when Importieren is pressed, before the import page is initialised, so the spec holds
  // this mode when the import starts.
  wizard_->source.spec.mode =
      update_->isChecked() ? importing::ImportMode::UpdateByName : importing::ImportMode::Append;
  return true;
}

}  // namespace kalmora
