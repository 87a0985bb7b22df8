/*
 * Sets the reading options of the chosen import format and previews the rows read with them. A
 * stacked widget holds one panel per format and panelFor picks it. initializePage sets loading_
 * while showOptions copies the spec into the controls and fillLists fills the sheet, table or
 * element list from the file, so the controls' change signals read nothing until a single refresh
 * at the end. After that, each control change runs refresh: takeOptions writes all controls back
 * into the wizard's spec, the source is opened again, and the preview model, the wizard's columns
 * and its first rows are filled for the field page. A read error is kept in error_, and isComplete
 * stays false while it is set.
 */
#include "ui/importwizard/FormatPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/importers/FixedWidthReader.h"
#include "core/importers/HtmlTableReader.h"
#include "core/importers/SheetNames.h"
#include "core/importers/XmlRecordReader.h"
#include "ui/importwizard/ColumnRuler.h"
#include "ui/importwizard/ImportWizard.h"
#include "ui/platform/AccessibleNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

using importers::Encoding;
using importers::ImportFormat;

// At most this many rows are read into the preview and handed to the field page as samples.
constexpr int kPreviewRows = 100;
// The number of text lines shown on the ruler and used to guess fixed-width boundaries.
constexpr int kRulerLines = 20;
constexpr std::array kEncodings = {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Windows1252,
                                   Encoding::Iso885915};
// The delimiter buttons' ids are the characters; "Anderes" has id 0.
constexpr std::array<char16_t, 3> kDelimiters = {u',', u';', u'\t'};

// The order must match the order the panels are added in the constructor, because a Panel value is
// used directly as the stack index.
enum Panel { TextPanel, FixedWidthPanel, SheetPanel, HtmlPanel, XmlPanel, NothingPanel };

Panel panelFor(const WizardSource& source) {
  // The clipboard and the Group format get the explanatory panel whatever the format says.
  if (source.clipboard || source.spec.format == importers::ImportFormat::Group) return NothingPanel;
  switch (source.spec.format) {
    case ImportFormat::DelimitedText:
      return TextPanel;
    case ImportFormat::FixedWidthText:
      return FixedWidthPanel;
    case ImportFormat::Xlsx:
    case ImportFormat::Ods:
    case ImportFormat::Xls:
      return SheetPanel;
    case ImportFormat::Html:
      return HtmlPanel;
    case ImportFormat::Xml:
      return XmlPanel;
    default:
      return NothingPanel;
  }
}

// Splits on commas, semicolons and whitespace and keeps only positive whole numbers, once each,
// sorted: "25; 10,,x 10" gives [10, 25].
QList<int> parseBoundaries(const QString& text) {
  QList<int> boundaries;
  for (const QString& part : text.split(QRegularExpression(u"[,;\\s]+"_s), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int value = part.toInt(&ok);
    if (ok && value > 0 && !boundaries.contains(value)) boundaries.append(value);
  }
  std::sort(boundaries.begin(), boundaries.end());
  return boundaries;
}

QString boundaryText(const QList<int>& boundaries) {
  QStringList parts;
  for (int b : boundaries) parts.append(QString::number(b));
  return parts.join(u", "_s);
}

// The label becomes the control's buddy, so its mnemonic moves the focus to the control.
QWidget* labelled(QWidget* parent, const QString& text, QWidget* control) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(text, row);
  label->setBuddy(control);
  layout->addWidget(label);
  layout->addWidget(control, 1);
  return row;
}

}  // namespace

FormatPage::FormatPage(ImportWizard* wizard)
    : QWizardPage(wizard),
      wizard_(wizard),
      panels_(new QStackedWidget(this)),
      delimiters_(new QButtonGroup(this)),
      otherDelimiter_(new QRadioButton(u"&Anderes:"_s, this)),
      otherText_(new QLineEdit(this)),
      quote_(new QComboBox(this)),
      ruler_(new ColumnRuler(this)),
      boundaries_(new QLineEdit(this)),
      sheet_(new QComboBox(this)),
      htmlTable_(new QComboBox(this)),
      xmlElement_(new QComboBox(this)),
      nothingToSet_(new QLabel(this)),
      encoding_(new QComboBox(this)),
      skip_(new QSpinBox(this)),
      firstRowNames_(new QCheckBox(u"&Erste Zeile enthält die Feldnamen"_s, this)),
      errorLabel_(new QLabel(this)),
      preview_(new QTableView(this)),
      model_(new QStandardItemModel(this)) {
  setObjectName(u"pageFormat"_s);
  setTitle(u"Format"_s);
  setSubTitle(u"Wie ist die Datei aufgebaut? Die Vorschau zeigt die ersten Zeilen."_s);

  // Added in the order of Panel, which showOptions uses as the stack index.
  panels_->addWidget(makeTextPanel());
  panels_->addWidget(makeFixedWidthPanel());
  panels_->addWidget(makeListPanel(sheet_, u"&Tabellenblatt:"_s));
  panels_->addWidget(makeListPanel(htmlTable_, u"&Tabelle:"_s));
  // Editable without insertion, so a typed element name is used as the combo's text without
  // joining the list.
  xmlElement_->setEditable(true);
  xmlElement_->setInsertPolicy(QComboBox::NoInsert);
  panels_->addWidget(makeListPanel(xmlElement_, u"&Datensatz-Element:"_s));
  nothingToSet_->setWordWrap(true);
  panels_->addWidget(nothingToSet_);
  sheet_->setObjectName(u"cboTabellenblatt"_s);
  htmlTable_->setObjectName(u"cboTabelle"_s);
  xmlElement_->setObjectName(u"cboDatensatz"_s);

  encoding_->setObjectName(u"cboZeichensatz"_s);
  // Each item carries the encoding's int value, which showOptions looks up with findData and
  // takeOptions reads back.
  for (Encoding e : kEncodings) encoding_->addItem(importers::encodingName(e), int(e));
  skip_->setObjectName(u"spnUeberspringen"_s);
  skip_->setRange(0, 9999);
  firstRowNames_->setObjectName(u"chkFeldnamen"_s);
  // The row widgets are kept so showOptions can hide each label together with its control.
  encodingRow_ = labelled(this, u"&Zeichensatz:"_s, encoding_);
  skipRow_ = labelled(this, u"Zeilen ü&berspringen:"_s, skip_);

  errorLabel_->setObjectName(u"lblFehler"_s);
  errorLabel_->setStyleSheet(u"color: #c00000;"_s);
  errorLabel_->setWordWrap(true);
  errorLabel_->hide();
  preview_->setObjectName(u"grdVorschau"_s);
  preview_->setModel(model_);
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the preview instead of moving between its cells.
  preview_->setTabKeyNavigation(false);
  preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 4);
  auto* previewLabel = new QLabel(u"&Vorschau:"_s, this);
  previewLabel->setBuddy(preview_);

  auto* common = new QHBoxLayout;
  common->addWidget(encodingRow_);
  common->addWidget(skipRow_);
  common->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panels_);
  layout->addLayout(common);
  layout->addWidget(firstRowNames_);
  layout->addWidget(errorLabel_);
  layout->addWidget(previewLabel);
  layout->addWidget(preview_, 1);
  nameControlsFromLabels(this);
  otherText_->setAccessibleName(u"Anderes Trennzeichen"_s);
  // The tab order runs over every panel's controls in one chain: delimiter buttons first, then the
  // fixed-width, list and common controls, ending at the preview.
  QList<QWidget*> order;
  for (QAbstractButton* delimiter : delimiters_->buttons()) order.append(delimiter);
  order << otherText_ << quote_ << boundaries_ << sheet_ << htmlTable_ << xmlElement_ << encoding_ << skip_
        << firstRowNames_ << preview_;
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  // While loading_ is set, control changes made by initializePage do not each read the file again.
  const auto changed = [this] {
    if (!loading_) refresh();
  };
  connect(delimiters_, &QButtonGroup::idClicked, this, changed);
  connect(otherText_, &QLineEdit::textChanged, this, [this, changed] {
    // Typing a character selects the "Anderes" button; clearing the field leaves the selection as
    // it is.
    if (!otherText_->text().isEmpty()) otherDelimiter_->setChecked(true);
    changed();
  });
  connect(quote_, &QComboBox::currentIndexChanged, this, changed);
  connect(encoding_, &QComboBox::currentIndexChanged, this, [this, changed] {
    // The ruler's lines are decoded with the encoding, so they are read again when it changes on
    // the fixed-width panel.
    if (panels_->currentIndex() == FixedWidthPanel && !loading_) loadRulerLines();
    changed();
  });
  connect(skip_, &QSpinBox::valueChanged, this, changed);
  connect(firstRowNames_, &QCheckBox::toggled, this, changed);
  connect(sheet_, &QComboBox::currentIndexChanged, this, changed);
  connect(htmlTable_, &QComboBox::currentIndexChanged, this, changed);
  connect(xmlElement_, &QComboBox::currentTextChanged, this, changed);
  // A click on the ruler is mirrored into the boundary text field before the preview is read
  // again.
  connect(ruler_, &ColumnRuler::boundariesChanged, this, [this, changed](const QList<int>& boundaries) {
    boundaries_->setText(boundaryText(boundaries));
    changed();
  });
  // Typed boundaries are taken only when editing ends, not on every keystroke.
  connect(boundaries_, &QLineEdit::editingFinished, this, &FormatPage::takeBoundaryText);
}

QWidget* FormatPage::makeTextPanel() {
  auto* panel = new QWidget(this);
  auto* delimiterRow = new QHBoxLayout;
  const QStringList names = {u"&Komma"_s, u"&Semikolon"_s, u"Tab&ulator"_s};
  const QStringList objectNames = {u"optKomma"_s, u"optSemikolon"_s, u"optTabulator"_s};
  for (int i = 0; i < names.size(); ++i) {
    auto* button = new QRadioButton(names[i], panel);
    button->setObjectName(objectNames[i]);
    // A button's id is its delimiter character, so checkedId in takeOptions yields the character
    // directly; names and kDelimiters share one order.
    delimiters_->addButton(button, kDelimiters[i]);
    delimiterRow->addWidget(button);
  }
  otherDelimiter_->setObjectName(u"optAnderes"_s);
  // Id 0 marks "Anderes"; takeOptions treats only ids above 0 as a fixed delimiter.
  delimiters_->addButton(otherDelimiter_, 0);
  otherText_->setObjectName(u"txtTrennzeichen"_s);
  otherText_->setMaxLength(1);
  otherText_->setMaximumWidth(otherText_->fontMetrics().horizontalAdvance(u"WWW"_s) + 12);
  delimiterRow->addWidget(otherDelimiter_);
  delimiterRow->addWidget(otherText_);
  delimiterRow->addStretch();
  quote_->setObjectName(u"cboTextbegrenzer"_s);
  // Each item's data is its quote character; "keins" carries an empty string, which takeOptions
  // turns into a null QChar.
  quote_->addItem(u"\""_s, u"\""_s);
  quote_->addItem(u"'"_s, u"'"_s);
  quote_->addItem(u"keins"_s, QString());
  auto* layout = new QFormLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* delimiterLabel = new QLabel(u"Trennzeichen:"_s, panel);
  layout->addRow(delimiterLabel, delimiterRow);
  layout->addRow(u"Te&xtbegrenzer:"_s, quote_);
  return panel;
}

QWidget* FormatPage::makeFixedWidthPanel() {
  auto* panel = new QWidget(this);
  ruler_->setObjectName(u"lineal"_s);
  ruler_->setAccessibleName(u"Spaltenlineal"_s);
  ruler_->setAccessibleDescription(u"Ein Klick setzt oder entfernt eine Spaltengrenze."_s);
  auto* scroll = new QScrollArea(panel);
  scroll->setWidget(ruler_);
  // Not resizable, so the ruler keeps the size loadRulerLines gives it and the area scrolls over
  // it.
  scroll->setWidgetResizable(false);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setMinimumHeight(ruler_->fontMetrics().lineSpacing() * 6);
  boundaries_->setObjectName(u"txtSpaltengrenzen"_s);
  boundaries_->setPlaceholderText(u"z. B. 10, 25, 40"_s);
  auto* hint = new QLabel(u"Klicken Sie in das Lineal, um eine Spaltengrenze zu setzen oder zu entfernen."_s, panel);
  hint->setWordWrap(true);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(hint);
  layout->addWidget(scroll, 1);
  layout->addWidget(labelled(panel, u"S&paltengrenzen:"_s, boundaries_));
  return panel;
}

QWidget* FormatPage::makeListPanel(QComboBox* combo, const QString& label) {
  auto* panel = labelled(this, label, combo);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(20);
  return panel;
}

void FormatPage::initializePage() {
  // loading_ covers only showOptions and fillLists; refresh runs afterwards with it cleared, so it
  // reads the file once.
  loading_ = true;
  showOptions();
  fillLists();
  loading_ = false;
  refresh();
}

void FormatPage::showOptions() {
  const importing::ImportSpec& spec = wizard_->source.spec;
  const Panel panel = panelFor(wizard_->source);
  panels_->setCurrentIndex(panel);
  // Only the shown panel claims room; the others would leave their height empty.
  for (int i = 0; i < panels_->count(); ++i) {
    // Ignored makes a hidden panel's size hint count for nothing in the stack's layout.
    const auto policy = i == panel ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    panels_->widget(i)->setSizePolicy(policy, policy);
  }
  panels_->updateGeometry();
  // The encoding applies only to text formats; skipping rows also applies to the clipboard, and
  // the header row option to every panel but XML and the explanatory one.
  const bool text = panel == TextPanel || panel == FixedWidthPanel;
  encodingRow_->setVisible(text);
  skipRow_->setVisible(text || wizard_->source.clipboard);
  firstRowNames_->setVisible(text || panel == SheetPanel || panel == HtmlPanel || wizard_->source.clipboard);
  nothingToSet_->setText(wizard_->source.clipboard
                             ? u"Die Zwischenablage wird als Text mit Tabulatoren gelesen, wie ihn eine "
                               "Tabellenkalkulation kopiert."_s
                             : u"Für dieses Format gibt es nichts einzustellen."_s);

  // A delimiter that has its own button checks that button; any other goes into the "Anderes"
  // field, so '|' checks "Anderes" with text "|".
  const QChar delimiter = spec.text.delimiter;
  QAbstractButton* button = delimiters_->button(delimiter.unicode());
  if (button && delimiter.unicode() != 0) {
    button->setChecked(true);
    otherText_->clear();
  } else {
    otherDelimiter_->setChecked(true);
    otherText_->setText(QString(delimiter));
  }
  // A null quote is looked up as the empty string, which is the "keins" item; a quote not in the
  // list falls back to the first item.
  quote_->setCurrentIndex(
      std::max(0, quote_->findData(spec.text.quote.isNull() ? QString() : QString(spec.text.quote))));
  // An encoding not offered falls back to the first item of the list.
  encoding_->setCurrentIndex(std::max(0, encoding_->findData(int(spec.text.encoding))));
  skip_->setValue(spec.text.rowsToSkip);
  firstRowNames_->setChecked(spec.firstRowHasNames);
}

void FormatPage::fillLists() {
  const WizardSource& source = wizard_->source;
  const importing::ImportSpec& spec = source.spec;
  // The old error is cleared first, so only a failure while filling these lists is shown.
  showError({});
  try {
    switch (panelFor(source)) {
      case SheetPanel:
        sheet_->clear();
        sheet_->addItems(importers::sheetNames(source.path, spec.format));
        // The saved index is clamped to the list: sheet 3 with two sheets selects index 1, and an
        // empty list gives -1, which selects nothing.
        sheet_->setCurrentIndex(std::min(spec.sheet, sheet_->count() - 1));
        break;
      case HtmlPanel:
        htmlTable_->clear();
        for (const importers::HtmlTable& table : importers::listHtmlTables(source.path)) {
          htmlTable_->addItem(u"Tabelle %1: %2 (%3 Zeilen)"_s.arg(table.index + 1).arg(table.preview).arg(table.rows));
        }
        htmlTable_->setCurrentIndex(std::min(spec.htmlTable, htmlTable_->count() - 1));
        break;
      case XmlPanel: {
        xmlElement_->clear();
        // The three fixed names always come first; names found in the file are appended unless
        // already offered in any letter case.
        QStringList offered = {u"RECORDS"_s, u"RECORD"_s, u"ROW"_s};
        for (const QString& name : importers::xmlRecordCandidates(source.path)) {
          if (!offered.contains(name, Qt::CaseInsensitive)) offered.append(name);
        }
        xmlElement_->addItems(offered);
        // With no saved element the first offered name is used.
        xmlElement_->setCurrentText(spec.xmlRecordElement.isEmpty() ? offered.front() : spec.xmlRecordElement);
        break;
      }
      case FixedWidthPanel:
        loadRulerLines();
        break;
      default:
        break;
    }
  } catch (const Error& e) {
    showError(e.message());
  }
}

void FormatPage::loadRulerLines() {
  importing::ImportSpec& spec = wizard_->source.spec;
  // The encoding comes from the combo, not the spec, since this also runs on an encoding change
  // before takeOptions writes it.
  const auto encoding = Encoding(encoding_->currentData().toInt());
  const QStringList lines = firstTextLines(wizard_->source.path, encoding, kRulerLines);
  ruler_->setLines(lines);
  // The scroll area does not resize the ruler, so it is sized here to fit the new lines.
  ruler_->resize(ruler_->sizeHint());
  // Boundaries are guessed only when none are set, from the lines after those to skip, and are
  // stored straight into the spec.
  if (spec.fixedWidthBoundaries.isEmpty()) {
    spec.fixedWidthBoundaries = importers::guessFixedWidthBoundaries(lines.mid(spec.text.rowsToSkip));
  }
  ruler_->setBoundaries(spec.fixedWidthBoundaries);
  // The text field shows the ruler's normalized list, not the spec's raw one.
  boundaries_->setText(boundaryText(ruler_->boundaries()));
}

void FormatPage::takeBoundaryText() {
  const QList<int> boundaries = parseBoundaries(boundaries_->text());
  // editingFinished also fires when the field just loses focus; an unchanged list reads nothing
  // again.
  if (boundaries == ruler_->boundaries()) return;
  ruler_->setBoundaries(boundaries);
  if (!loading_) refresh();
}

void FormatPage::takeOptions() {
  importing::ImportSpec& spec = wizard_->source.spec;
  const int delimiter = delimiters_->checkedId();
  // Ids above 0 are fixed delimiters; otherwise the first character typed under "Anderes" is used,
  // or a null QChar when that field is empty.
  spec.text.delimiter = delimiter > 0 ? QChar(char16_t(delimiter))
                                      : (otherText_->text().isEmpty() ? QChar() : otherText_->text().front());
  const QString quote = quote_->currentData().toString();
  spec.text.quote = quote.isEmpty() ? QChar() : quote.front();
  spec.text.encoding = Encoding(encoding_->currentData().toInt());
  spec.text.rowsToSkip = skip_->value();
  spec.firstRowHasNames = firstRowNames_->isChecked();
  // The header row flag is stored in both places of the spec.
  spec.text.firstRowHasNames = spec.firstRowHasNames;
  // Every option is written whatever panel is shown, so values of hidden panels stay in the spec.
  spec.fixedWidthBoundaries = ruler_->boundaries();
  // An empty list's index -1 is stored as 0.
  spec.sheet = std::max(0, sheet_->currentIndex());
  spec.htmlTable = std::max(0, htmlTable_->currentIndex());
  spec.xmlRecordElement = xmlElement_->currentText().trimmed();
}

void FormatPage::refresh() {
  takeOptions();
  // Columns and sample rows are cleared first, so a failed read leaves none from the earlier
  // options.
  model_->clear();
  wizard_->columns.clear();
  wizard_->firstRows.clear();
  // A text file with no delimiter shows an error without opening the file.
  if (panelFor(wizard_->source) == TextPanel && wizard_->source.spec.text.delimiter.isNull()) {
    showError(u"Geben Sie das Trennzeichen an."_s);
    return;
  }
  try {
    // The source is opened with the spec that takeOptions has just written.
    const std::unique_ptr<importers::RowSource> source = wizard_->source.open();
    QStringList columns = source->columnNames();
    QList<QStringList> rows;
    QStringList row;
    while (rows.size() < kPreviewRows && source->next(row)) rows.append(row);
    model_->setHorizontalHeaderLabels(columns);
    for (const QStringList& cells : rows) {
      QList<QStandardItem*> items;
      for (const QString& cell : cells) items.append(new QStandardItem(cell));
      model_->appendRow(items);
    }
    // The wizard gets columns and rows only after the whole preview was read without an error.
    wizard_->columns = std::move(columns);
    wizard_->firstRows = std::move(rows);
    showError({});
  } catch (const Error& e) {
    showError(e.message());
  }
}

bool FormatPage::isComplete() const { return error_.isEmpty(); }

void FormatPage::showError(const QString& text) {
  error_ = text;
  errorLabel_->setText(text);
  errorLabel_->setVisible(!text.isEmpty());
  // The signal makes the wizard ask isComplete again, which turns "Weiter" on or off.
  Q_EMIT completeChanged();
}

}  // namespace kalmora
