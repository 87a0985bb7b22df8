/*
 * Builds the field assignment page as a scrolled grid with one row per data field of the wizard's
 * group: the field name, a combo of the source's columns and the first values of the chosen
 * column. initializePage rebuilds every row each time the page is shown, using the saved
 * assignments when each one still names an existing column and a fresh preassignment otherwise.
 * Each combo change reloads that row's samples from the rows the wizard holds. validatePage writes
 * the chosen pairs back into the wizard's spec and refuses to go on when no field has a column.
 */
#include "ui/importwizard/FieldsPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/importwizard/ImportWizard.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// At most this many sample values are shown per field.
constexpr int kSamples = 3;

QLabel* header(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

FieldsPage::FieldsPage(ImportWizard* wizard)
    : QWizardPage(wizard), wizard_(wizard), rowsWidget_(new QWidget(this)), grid_(new QGridLayout(rowsWidget_)) {
  setObjectName(u"pageFelder"_s);
  setTitle(u"Felder"_s);
  setSubTitle(u"Welche Spalte der Quelle füllt welches Feld der Gruppe?"_s);
  grid_->addWidget(header(u"Feld"_s, rowsWidget_), 0, 0);
  grid_->addWidget(header(u"Spalte der Quelle"_s, rowsWidget_), 0, 1);
  grid_->addWidget(header(u"Beispielwerte"_s, rowsWidget_), 0, 2);
  grid_->setColumnStretch(1, 1);
  // The samples column takes twice the extra width of the combo column.
  grid_->setColumnStretch(2, 2);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(rowsWidget_);
  scroll->setWidgetResizable(true);
  // Together with the Ignored size policy of the sample labels, this keeps long values from making
  // the page scroll sideways.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setAccessibleName(u"Zuordnung der Felder"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll);
}

void FieldsPage::clearRows() {
  // Deleting the widgets also drops each combo's connection; rows_ holds pointers to them, so both
  // lists are cleared together.
  for (QWidget* widget : rowWidgets_) delete widget;
  rowWidgets_.clear();
  rows_.clear();
}

void FieldsPage::initializePage() {
  clearRows();
  const QStringList& columns = wizard_->columns;
  const QList<tablestore::FieldInfo> fields = wizard_->group().fields();
  QList<importing::FieldAssignment> assignments = wizard_->source.spec.assignments;
  // A saved assignment is kept when the source still has its columns.
  const bool keep = !assignments.isEmpty() && std::all_of(assignments.begin(), assignments.end(),
                                                          [&](const auto& a) { return columns.contains(a.source); });
  // A fresh preassignment is used when nothing was saved or any saved assignment names a column
  // the source no longer has.
  if (!keep) assignments = importing::preassign(fields, columns, wizard_->emailField());

  QWidget* previous = nullptr;
  int line = 1;
  for (const tablestore::FieldInfo& field : fields) {
    // Fields that are not data fields get no row at all.
    if (!field.dataField) continue;
    auto* name = new QLabel(field.name, rowsWidget_);
    auto* source = new QComboBox(rowsWidget_);
    source->setObjectName(u"cboQuelle_"_s + field.name);
    source->setAccessibleName(u"Spalte für das Feld %1"_s.arg(field.name));
    source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    source->setMinimumContentsLength(12);
    name->setBuddy(source);
    auto* samples = new QLabel(rowsWidget_);
    samples->setTextFormat(Qt::PlainText);
    samples->setForegroundRole(QPalette::PlaceholderText);
    // Long values are cut at the page's edge rather than widening it.
    samples->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A numbered field gets a disabled combo with a single item, so validatePage skips it and
    // showSamples shows nothing for it.
    if (field.type == tablestore::FieldType::AutoInc) {
      source->addItem(u"(fortlaufend)"_s);
      source->setEnabled(false);
    } else {
      // The empty first item means no column; validatePage ignores index 0.
      source->addItem(QString());
      source->addItems(columns);
      for (const importing::FieldAssignment& a : assignments) {
        // Names are matched ignoring case, and the loop does not stop, so a later assignment for
        // the same field wins.
        if (a.target.compare(field.name, Qt::CaseInsensitive) == 0) source->setCurrentIndex(source->findText(a.source));
      }
    }
    grid_->addWidget(name, line, 0);
    grid_->addWidget(source, line, 1);
    grid_->addWidget(samples, line, 2);
    rowWidgets_ << name << source << samples;
    const Row row{field.name, source, samples};
    rows_.append(row);
    showSamples(row);
    // The row is captured by value; its pointers stay valid until clearRows deletes the combo,
    // which also ends the connection.
    connect(source, &QComboBox::currentIndexChanged, this, [this, row] { showSamples(row); });
    // Only enabled combos are chained into the tab order, in field order, so Tab skips numbered
    // fields.
    if (source->isEnabled()) {
      if (previous) setTabOrder(previous, source);
      previous = source;
    }
    ++line;
  }
  // The stretch below the last row keeps the rows packed at the top.
  grid_->setRowStretch(line, 1);
}

void FieldsPage::showSamples(const Row& row) {
  // The column is found by the combo's text; a missing column yields -1 and an empty sample text.
  const qsizetype column = wizard_->columns.indexOf(row.source->currentText());
  QStringList values;
  if (row.source->isEnabled() && column >= 0) {
    for (const QStringList& cells : wizard_->firstRows) {
      if (values.size() == kSamples) break;
      // value() returns an empty string for rows shorter than the column index, and simplified()
      // collapses line breaks and runs of spaces.
      values.append(cells.value(column).simplified());
    }
  }
  row.samples->setText(values.join(u" | "_s));
  // The tooltip shows one value per line.
  row.samples->setToolTip(values.join(u"\n"_s));
  row.samples->setAccessibleName(u"Beispielwerte für das Feld %1"_s.arg(row.field));
}

bool FieldsPage::validatePage() {
  QList<importing::FieldAssignment> assignments;
  for (const Row& row : rows_) {
    // Index 0 is the empty item, and disabled combos belong to numbered fields; neither gives an
    // assignment.
    if (row.source->isEnabled() && row.source->currentIndex() > 0) {
      assignments.append({row.field, row.source->currentText()});
    }
  }
  if (assignments.isEmpty()) {
    wizard_->prompter().error(u"Ordnen Sie mindestens einem Feld eine Spalte der Quelle zu."_s);
    return false;
  }
  wizard_->source.spec.assignments = assignments;
  return true;
}

}  // namespace kalmora
