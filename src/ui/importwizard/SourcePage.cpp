/*
 * Collects where the import reads from: a file with a recognised or chosen format, or the
 * clipboard's text. Each control writes straight into wizard_->source, so later pages see the
 * path, the kind and the spec with no separate commit step. After every change completeChanged is
 * emitted, so the Next button follows isComplete. Saved specifications are listed, loaded, saved
 * and deleted through ImportSpecFile in the program folder, and the list is refilled after each
 * change.
 */
#include "ui/importwizard/SourcePage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/importing/ImportSpecFile.h"
#include "ui/importwizard/ImportWizard.h"
#include "ui/platform/AccessibleNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

using importers::ImportFormat;

// One entry of the format combo box. Its position in formatChoices is its combo index, so
// choiceIndex and takeFormat depend on this order matching the items added in the constructor.
struct FormatChoice {
  QString label;
  ImportFormat format;
  QString patterns;
};

const QList<FormatChoice>& formatChoices() {
  static const QList<FormatChoice> kChoices = {
      {u"Text mit Trennzeichen"_s, ImportFormat::DelimitedText, u"*.csv;*.txt;*.tsv"_s},
      {u"Text mit festen Spaltenbreiten"_s, ImportFormat::FixedWidthText, u"*.txt"_s},
      {u"Excel-Arbeitsmappe (.xlsx)"_s, ImportFormat::Xlsx, u"*.xlsx"_s},
      {u"Excel 97–2003 (.xls)"_s, ImportFormat::Xls, u"*.xls"_s},
      {u"OpenDocument-Tabelle (.ods)"_s, ImportFormat::Ods, u"*.ods"_s},
      {u"dBase (.dbf)"_s, ImportFormat::Dbf, u"*.dbf"_s},
      {u"HTML-Tabelle"_s, ImportFormat::Html, u"*.htm;*.html"_s},
      {u"XML"_s, ImportFormat::Xml, u"*.xml"_s},
      {u"vCard"_s, ImportFormat::VCard, u"*.vcf"_s},
      {u"Kalmora-Empfängergruppe"_s, ImportFormat::Group, u"*.dat"_s},
  };
  return kChoices;
}

// Returns -1 for a format with no entry. That clears the combo's selection and so makes a file
// source incomplete.
int choiceIndex(const importing::ImportSpec& spec) {
  const QList<FormatChoice>& choices = formatChoices();
  for (int i = 0; i < choices.size(); ++i) {
    if (choices[i].format == spec.format) return i;
  }
  return -1;
}

// Builds label|patterns pairs joined by '|', e.g. "XML (*.xml)|*.xml": the label shows the
// patterns separated by spaces, and the filter part keeps the semicolons. The first entry covers
// every readable extension, and the last matches all files.
QString fileFilter() {
  QStringList entries = {
      u"Alle lesbaren Dateien (*.csv *.txt *.tsv *.xlsx *.xls *.ods *.dbf *.htm *.html *.xml *.vcf *.dat)|"
      "*.csv;*.txt;*.tsv;*.xlsx;*.xls;*.ods;*.dbf;*.htm;*.html;*.xml;*.vcf;*.dat"_s};
  for (const FormatChoice& choice : formatChoices()) {
    if (choice.format == ImportFormat::FixedWidthText) continue;  // the same files as delimited text
    entries.append(u"%1 (%2)|%3"_s.arg(choice.label, QString(choice.patterns).replace(u';', u' '), choice.patterns));
  }
  entries.append(u"Alle Dateien (*.*)|*.*"_s);
  return entries.join(u'|');
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Not auto-default, so these buttons do not take over Enter when they get focus inside the
  // wizard.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

SourcePage::SourcePage(ImportWizard* wizard)
    : QWizardPage(wizard),
      wizard_(wizard),
      fromFile_(new QRadioButton(u"&Datei"_s, this)),
      fromClipboard_(new QRadioButton(u"&Zwischenablage"_s, this)),
      path_(new QLineEdit(this)),
      browse_(button(u"D&urchsuchen…"_s, u"btnDurchsuchen"_s, this)),
      format_(new QComboBox(this)),
      error_(new QLabel(this)),
      specs_(new QComboBox(this)),
      load_(button(u"&Laden"_s, u"btnLaden"_s, this)),
      save_(button(u"&Speichern…"_s, u"btnSpeichern"_s, this)),
      delete_(button(u"L&öschen"_s, u"btnLoeschen"_s, this)) {
  setObjectName(u"pageQuelle"_s);
  setTitle(u"Quelle"_s);
  setSubTitle(u"Woher kommen die Empfänger?"_s);

  fromFile_->setObjectName(u"optDatei"_s);
  fromClipboard_->setObjectName(u"optZwischenablage"_s);
  fromFile_->setChecked(true);
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(fromFile_);
  kinds->addButton(fromClipboard_);
  path_->setObjectName(u"txtDatei"_s);
  path_->setAccessibleName(u"Dateiname"_s);
  format_->setObjectName(u"cboFormat"_s);
  for (const FormatChoice& choice : formatChoices()) format_->addItem(choice.label);
  // No format is selected until a path is taken or a source is shown, so a file source starts
  // incomplete.
  format_->setCurrentIndex(-1);
  auto* formatLabel = new QLabel(u"&Format:"_s, this);
  formatLabel->setBuddy(format_);
  error_->setObjectName(u"lblFehler"_s);
  error_->setStyleSheet(u"color: #c00000;"_s);
  error_->setWordWrap(true);
  // The label's visibility is the page's error state: isComplete and validatePage read
  // error_->isHidden().
  error_->hide();

  specs_->setObjectName(u"cboSpezifikation"_s);
  auto* specsLabel = new QLabel(u"&Gespeicherte Importspezifikation:"_s, this);
  specsLabel->setBuddy(specs_);

  auto* sourceBox = new QGroupBox(u"Quelle"_s, this);
  auto* grid = new QGridLayout(sourceBox);
  grid->addWidget(fromFile_, 0, 0);
  grid->addWidget(path_, 0, 1);
  grid->addWidget(browse_, 0, 2);
  grid->addWidget(formatLabel, 1, 0, Qt::AlignRight);
  grid->addWidget(format_, 1, 1, 1, 2);
  grid->addWidget(fromClipboard_, 2, 0, 1, 3);
  grid->addWidget(error_, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);

  auto* specBox = new QGroupBox(u"Importspezifikation"_s, this);
  auto* specLayout = new QVBoxLayout(specBox);
  specLayout->addWidget(specsLabel);
  specLayout->addWidget(specs_);
  auto* specButtons = new QHBoxLayout;
  specButtons->addWidget(load_);
  specButtons->addWidget(save_);
  specButtons->addWidget(delete_);
  specButtons->addStretch();
  specLayout->addLayout(specButtons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sourceBox);
  layout->addWidget(specBox);
  layout->addStretch();
  setTabOrder(fromFile_, path_);
  setTabOrder(path_, browse_);
  setTabOrder(browse_, format_);
  setTabOrder(format_, fromClipboard_);
  setTabOrder(fromClipboard_, specs_);
  setTabOrder(specs_, load_);
  setTabOrder(load_, save_);
  setTabOrder(save_, delete_);
  nameControlsFromLabels(this);

  connect(browse_, &QPushButton::clicked, this, &SourcePage::browse);
  connect(path_, &QLineEdit::editingFinished, this, [this] {
    // Only a changed path is recognised again. Leaving the field without editing it keeps a format
    // the user picked by hand, because takePath replaces the whole spec.
    if (path_->text() != wizard_->source.path) takePath(path_->text());
  });
  // This only re-evaluates completion; the text reaches the source on editingFinished or in
  // validatePage.
  connect(path_, &QLineEdit::textChanged, this, &SourcePage::completeChanged);
  // activated fires only on the user's choice, not on setCurrentIndex, so the index changes made
  // in code do not overwrite spec.format.
  connect(format_, &QComboBox::activated, this, &SourcePage::takeFormat);
  connect(fromFile_, &QRadioButton::toggled, this, &SourcePage::takeKind);
  connect(load_, &QPushButton::clicked, this, &SourcePage::loadSpec);
  connect(save_, &QPushButton::clicked, this, &SourcePage::saveSpec);
  connect(delete_, &QPushButton::clicked, this, &SourcePage::deleteSpec);
  fillSpecs({});
  // Copies the initial radio state into source.clipboard and sets the enabled state of the file
  // controls.
  takeKind();
}

void SourcePage::showSource() {
  path_->setText(wizard_->source.path);
  format_->setCurrentIndex(choiceIndex(wizard_->source.spec));
  // Checking the clipboard button unchecks fromFile_ through the exclusive button group, and that
  // toggled signal runs takeKind.
  fromClipboard_->setChecked(wizard_->source.clipboard);
  Q_EMIT completeChanged();
}

bool SourcePage::isComplete() const {
  // A clipboard source counts as complete here; its text is checked only in validatePage.
  if (fromClipboard_->isChecked()) return true;
  return !path_->text().trimmed().isEmpty() && format_->currentIndex() >= 0 && error_->isHidden();
}

bool SourcePage::validatePage() {
  // A path typed without leaving the field has not been taken yet, so it is recognised here before
  // the check.
  if (path_->text() != wizard_->source.path && !fromClipboard_->isChecked()) takePath(path_->text());
  if (!fromClipboard_->isChecked()) return error_->isHidden() && format_->currentIndex() >= 0;
  const QString text = QApplication::clipboard()->text();
  if (text.trimmed().isEmpty()) {
    wizard_->prompter().error(u"Die Zwischenablage enthält keinen Text."_s);
    return false;
  }
  // The text is copied at the moment Next is pressed, so later clipboard changes do not reach the
  // preview or the import.
  wizard_->source.clipboardText = text.toUtf8();
  return true;
}

void SourcePage::browse() {
  Prompter::FileDialog dialog;
  dialog.title = u"Datei importieren"_s;
  dialog.filter = fileFilter();
  // Opens in the start folder for an empty path, otherwise in the folder of the typed path.
  dialog.folder = path_->text().isEmpty() ? wizard_->startFolder() : QFileInfo(path_->text()).absolutePath();
  if (const auto chosen = wizard_->prompter().openFile(dialog)) {
    path_->setText(*chosen);
    takePath(*chosen);
  }
}

void SourcePage::takePath(const QString& path) {
  // The path is stored even when it is empty or cannot be recognised, so validatePage's comparison
  // does not try it again.
  wizard_->source.path = path;
  showError({});
  if (path.trimmed().isEmpty()) return;
  try {
    wizard_->source.spec = importing::guessSpec(path);
  } catch (const Error& e) {
    showError(e.message());
    return;
  }
  // On success the whole spec is replaced, so settings from a loaded specification do not survive
  // a new path.
  format_->setCurrentIndex(choiceIndex(wizard_->source.spec));
  Q_EMIT completeChanged();
}

void SourcePage::takeFormat(int index) {
  // Index -1 means nothing is chosen. Only the format changes; the spec's other settings stay.
  if (index < 0) return;
  const FormatChoice& choice = formatChoices().at(index);
  importing::ImportSpec& spec = wizard_->source.spec;
  spec.format = choice.format;
  Q_EMIT completeChanged();
}

void SourcePage::takeKind() {
  const bool file = fromFile_->isChecked();
  wizard_->source.clipboard = !file;
  path_->setEnabled(file);
  browse_->setEnabled(file);
  format_->setEnabled(file);
  Q_EMIT completeChanged();
}

// Selects `current`, or the first entry when it is absent: findText gives -1, which is raised to
// 0. With no entries, Load and Delete are disabled. A read error goes to the page's error label,
// which also blocks Next for a file source.
void SourcePage::fillSpecs(const QString& current) {
  specs_->clear();
  try {
    specs_->addItems(importing::ImportSpecFile(wizard_->programDir()).names());
  } catch (const Error& e) {
    showError(e.message());
  }
  specs_->setCurrentIndex(std::max(0, specs_->findText(current)));
  load_->setEnabled(specs_->count() > 0);
  delete_->setEnabled(specs_->count() > 0);
}

void SourcePage::loadSpec() {
  const QString name = specs_->currentText();
  if (name.isEmpty()) return;
  try {
    // When load returns nothing, the source stays as it was. Loading changes the spec but never
    // the path.
    if (const auto spec = importing::ImportSpecFile(wizard_->programDir()).load(name)) {
      wizard_->source.spec = *spec;
      format_->setCurrentIndex(choiceIndex(*spec));
      Q_EMIT completeChanged();
    }
  } catch (const Error& e) {
    wizard_->prompter().error(e.message());
  }
}

void SourcePage::saveSpec() {
  const auto name = wizard_->prompter().input(u"Importspezifikation speichern"_s,
                                              u"Unter welchem Namen soll die Importspezifikation gespeichert werden?"_s,
                                              specs_->currentText());
  if (!name || name->trimmed().isEmpty()) return;
  // A copy gets the trimmed name, so the wizard's own spec is unchanged. The list is then refilled
  // with the new name selected.
  importing::ImportSpec spec = wizard_->source.spec;
  spec.name = name->trimmed();
  try {
    importing::ImportSpecFile(wizard_->programDir()).save(spec);
  } catch (const Error& e) {
    wizard_->prompter().error(e.message());
    return;
  }
  fillSpecs(spec.name);
}

void SourcePage::deleteSpec() {
  const QString name = specs_->currentText();
  if (name.isEmpty()) return;
  if (wizard_->prompter().confirm(u"Soll die Importspezifikation „%1“ gelöscht werden?"_s.arg(name)) != Answer::Yes) {
    return;
  }
  try {
    importing::ImportSpecFile(wizard_->programDir()).remove(name);
  } catch (const Error& e) {
    wizard_->prompter().error(e.message());
  }
  // The list is refilled whether or not the removal succeeded.
  fillSpecs({});
}

void SourcePage::showError(const QString& text) {
  // An empty text hides the label and so clears the error state.
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
  Q_EMIT completeChanged();
}

}  // namespace kalmora
