/*
 * Builds the import dialog and drives its steps. browse() asks the Prompter for a file and hands
 * it to openSource. openSource opens the file in the dialog's own source_ table inside runCommand,
 * then calls showSource, which refreshes the path, the record count, "Start" and the grid. The
 * grid gets one row per group field, preset to the source field with the same name ignoring case;
 * its choices are the sorted source fields plus an empty entry. start() turns the rows into
 * "target=source" lines, stops if the user declines to go on without an e-mail field, and accepts.
 * Every non-spontaneous show clears the lines of an earlier run.
 */
#include "ui/mappings/MappingsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/recipients/GroupSchema.h"
#include "core/tablestore/GermanCollation.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/mappings/AssignmentGrid.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Names in the table's own field order; the grid rows, and with them the lines from start(),
// follow this order.
QStringList fieldNames(const tablestore::Table& table) {
  QStringList names;
  for (const auto& field : table.fields()) names << field.name;
  return names;
}

// The source's fields and the empty entry that assigns none, in alphabetical order.
QStringList choicesOf(QStringList sourceFields) {
  // The empty entry is added before sorting so that it is placed by the same German comparison as
  // the names; stable_sort keeps names that compare equal in their source order.
  sourceFields.append(QString());
  std::stable_sort(sourceFields.begin(), sourceFields.end(),
                   [](const QString& a, const QString& b) { return tablestore::compareGerman(a, b) < 0; });
  return sourceFields;
}

// The source field named like the target without regard to case, as the source writes it.
QString sameNamed(const QStringList& sourceFields, const QString& target) {
  // The first match wins: with source fields "Name" and "NAME", target "name" gets "Name". Without
  // any match the result is an empty string, meaning no assignment.
  const auto found = std::find_if(sourceFields.begin(), sourceFields.end(),
                                  [&](const QString& name) { return name.compare(target, Qt::CaseInsensitive) == 0; });
  return found != sourceFields.end() ? *found : QString();
}

}  // namespace

MappingsDialog::MappingsDialog(tablestore::Table& group, Prompter& prompter, const QString& groupFolder,
                               QWidget* parent)
    : QDialog(parent),
      group_(group),
      prompter_(prompter),
      groupFolder_(groupFolder),
      path_(new QLineEdit(this)),
      browse_(new QPushButton(u"Durchsuchen..."_s, this)),
      count_(new QLabel(this)),
      grid_(new AssignmentGrid(this)),
      start_(new QPushButton(u"Start"_s, this)) {
  setObjectName(u"frmMappings"_s);
  setWindowTitle(u"Kalmora-Daten importieren"_s);
  setModal(true);

  auto* header = new QLabel(
      u"Sie können Empfänger einer anderen Kalmora-Datei in die geöffnete Empfängergruppe importieren."_s, this);
  header->setObjectName(u"lblHeader"_s);
  header->setWordWrap(true);

  auto* stepOne = new QLabel(u"1. Bestimmen Sie die Kalmora-Datei, von der Sie importieren möchten."_s, this);
  stepOne->setWordWrap(true);
  path_->setObjectName(u"Edit1"_s);
  path_->setReadOnly(true);
  // Shown for reading; the keyboard goes from "Durchsuchen..." straight to the grid.
  path_->setFocusPolicy(Qt::ClickFocus);
  path_->setAccessibleName(u"Quell-Datei"_s);
  browse_->setObjectName(u"btnDurchsuchen"_s);
  count_->setObjectName(u"Label7"_s);
  // Reserves one line's height, so the layout does not shift when the count text appears or is
  // cleared.
  count_->setMinimumHeight(count_->fontMetrics().height());

  auto* stepTwo = new QLabel(u"2. Nehmen Sie die Felderzuweisungen vor."_s, this);
  stepTwo->setWordWrap(true);
  auto* targetLabel = new QLabel(u"in dieses Feld"_s, this);
  auto* sourceLabel = new QLabel(u"dieses Feld importieren"_s, this);
  // Kept so that step two's labels are enabled and disabled together with the grid.
  stepTwoLabels_ = {stepTwo, targetLabel, sourceLabel};
  grid_->setObjectName(u"Grid"_s);
  grid_->setAccessibleName(u"Felderzuweisungen"_s);

  start_->setObjectName(u"btnOk"_s);
  auto* cancel = new QPushButton(u"&Abbrechen"_s, this);
  cancel->setObjectName(u"btnAbbrechen"_s);
  connect(browse_, &QPushButton::clicked, this, guarded([this] { browse(); }));
  connect(start_, &QPushButton::clicked, this, guarded([this] { start(); }));
  connect(cancel, &QPushButton::clicked, this, &MappingsDialog::reject);

  auto* source = new QHBoxLayout;
  source->addWidget(path_, 1);
  source->addWidget(browse_);
  auto* columns = new QHBoxLayout;
  columns->addWidget(targetLabel, 1);
  columns->addWidget(sourceLabel, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(start_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addSpacing(8);
  layout->addWidget(stepOne);
  layout->addLayout(source);
  layout->addWidget(count_);
  layout->addSpacing(8);
  layout->addWidget(stepTwo);
  layout->addLayout(columns);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  // path_ takes focus only by click, so Tab runs "Durchsuchen...", grid, "Start", "Abbrechen".
  setTabOrder(browse_, grid_);
  setTabOrder(grid_, start_);
  setTabOrder(start_, cancel);
  resize(520, 460);

  // Step two stays disabled and "Start" stays unusable until a source is opened. "Start" is still
  // the default button, so Enter triggers it once it is enabled.
  setAssignmentsEnabled(false);
  start_->setEnabled(false);
  start_->setDefault(true);
  browse_->setFocus();
}

MappingsDialog::~MappingsDialog() {
  // The source is closed and its name cleared before the members are destroyed.
  source_.close();
  source_.setTableName(QString());
}

void MappingsDialog::showEvent(QShowEvent* event) {
  // Only a show made by the program, not one from the window system, clears the lines, so a dialog
  // run a second time does not return the previous run's assignments.
  if (!event->spontaneous()) assignments_.clear();
  QDialog::showEvent(event);
}

void MappingsDialog::browse() {
  const Prompter::FileDialog request{u"Gruppe öffnen"_s, u"Kalmora Empfänger (*.dat)|*.dat"_s, u"dat"_s, groupFolder_,
                                     QString()};
  if (const auto chosen = prompter_.openFile(request)) openSource(*chosen);
}

void MappingsDialog::openSource(const QString& path) {
  // Step two is enabled even when opening fails; showSource then leaves the grid empty.
  setAssignmentsEnabled(true);
  // Cleared first, so a failed open shows no path from the previous source.
  sourcePath_.clear();
  bool opened = false;
  runCommand([&] {
    source_.close();
    source_.setTableName(path);
    source_.open();
    // Set as the lambda's last step, so it stays false whenever an earlier step does not complete.
    opened = true;
  });
  if (opened) {
    sourcePath_ = path;
  } else {
    // After a failure the table is closed and unnamed, so showSource finds no active source and
    // empties everything.
    source_.close();
    source_.setTableName(QString());
  }
  showSource();
}

// Path, record count, "Start" and the grid as the source now is; all empty without one.
void MappingsDialog::showSource() {
  path_->setText(sourcePath_);
  if (!source_.active()) {
    count_->clear();
    grid_->clearAssignments();
    start_->setEnabled(false);
    return;
  }
  const int records = source_.recordCount();
  // Example: a source with 0 records shows "Datensätze in Quell-Datei: 0" in red and leaves
  // "Start" disabled, yet the grid is still filled.
  count_->setText(u"Datensätze in Quell-Datei: "_s + QString::number(records));
  QPalette look = count_->palette();
  look.setColor(QPalette::WindowText, records != 0 ? palette().color(QPalette::WindowText) : QColor(Qt::red));
  count_->setPalette(look);
  start_->setEnabled(records > 0);

  const QStringList sourceFields = fieldNames(source_);
  const QStringList targets = fieldNames(group_);
  QStringList assigned;
  // assigned runs parallel to targets, one entry per target, as setAssignments requires.
  for (const QString& target : targets) assigned << sameNamed(sourceFields, target);
  grid_->setAssignments(group_.tableName(), source_.tableName(), targets, assigned, choicesOf(sourceFields));
}

void MappingsDialog::setAssignmentsEnabled(bool enabled) {
  for (QLabel* label : std::as_const(stepTwoLabels_)) label->setEnabled(enabled);
  grid_->setEnabled(enabled);
}

void MappingsDialog::start() {
  QStringList lines;
  // Rows are read in grid order, which is the group's field order.
  for (int row = 0; row < grid_->rowCount(); ++row) {
    const QString target = grid_->target(row);
    const QString source = grid_->source(row);
    // Example: row "Name" with source "Nachname" gives "Name=Nachname"; rows without a source add
    // no line. An empty e-mail row asks once, and Yes goes on with the remaining rows.
    if (!source.isEmpty()) {
      lines << target + u'=' + source;
    } else if (target == recipients::kFieldEmail &&
               prompter_.confirmError(u"Sie haben kein Importfeld für die E-Mail Adresse angegeben! Möchten Sie "
                                      "ohne importieren?"_s) != Answer::Yes) {
      // Any answer other than Yes keeps the dialog open and leaves assignments_ as it was.
      return;
    }
  }
  // Written only here, just before accept. The list is empty if no row has a source.
  assignments_ = lines;
  accept();
}

}  // namespace kalmora
