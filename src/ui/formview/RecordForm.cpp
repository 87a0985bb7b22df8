/*
 * Shows the table's current record in a modal dialog as one labelled edit per field, in two
 * columns inside a scroll area, together with a record navigator and a close button. Typing into
 * an edit puts the table into editing and records the field index in typed_. Before each navigator
 * action store() writes the typed values into the record, and after it load() shows the record
 * again. A table view change also reloads, except while busy_ is set: the form raises busy_ around
 * its own writes so they neither reload the edits nor start another edit.
 */
#include "ui/formview/RecordForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/diagnostics/CommandBoundary.h"
#include "ui/formview/RecordNavigator.h"
#include "ui/platform/AccessibleNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using tablestore::FieldType;
using tablestore::TableState;

namespace {

constexpr int kLeftX = 20;
constexpr int kRightX = 250;
constexpr int kTopY = 5;
constexpr int kRowStep = 50;
constexpr int kEditOffset = 17;
constexpr int kEditWidth = 200;
constexpr int kMaxHeight = 480;
constexpr int kMinWidth = 480;
constexpr int kMaxWidth = 600;

// Rounds up to whole rows of two, e.g. 5 fields give 3 rows and 0 fields give 0.
int rowCount(int fieldCount) { return (fieldCount + 1) / 2; }

// True only for an open table in Edit or Insert state; store() and done() write and post only
// then.
bool pending(const tablestore::Table& table) {
  return table.active() && (table.state() == TableState::Edit || table.state() == TableState::Insert);
}

}  // namespace

// Even indices go to the left column and odd ones to the right, one row per pair, e.g. index 3
// gives (250, 5 + 50 * 1) = (250, 55).
QPoint RecordForm::labelPosition(int fieldIndex) {
  return {fieldIndex % 2 == 0 ? kLeftX : kRightX, kTopY + kRowStep * (fieldIndex / 2)};
}

// For example 5 fields give 3 rows and 60 * 3 + 40 = 220; the constructor caps the result at
// kMaxHeight.
int RecordForm::requestedHeight(int fieldCount) { return 60 * rowCount(fieldCount) + 40; }

RecordForm::RecordForm(tablestore::Table& table, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      table_(table),
      navigator_(new RecordNavigator(
          table,
          {RecordNavigator::Button::First, RecordNavigator::Button::Prior, RecordNavigator::Button::Next,
           RecordNavigator::Button::Last, RecordNavigator::Button::Insert, RecordNavigator::Button::Delete,
           RecordNavigator::Button::Edit, RecordNavigator::Button::Post, RecordNavigator::Button::Cancel,
           RecordNavigator::Button::Refresh},
          &prompter, this)),
      scroll_(new QScrollArea(this)),
      area_(new QWidget) {
  setObjectName(u"frmFormular"_s);
  setWindowTitle(u"Empfänger Formular"_s);
  setModal(true);

  navigator_->setObjectName(u"dbnFormular"_s);
  // Typed values must reach the record before the navigator moves, posts or cancels, and the edits
  // must show the record the action leaves behind.
  navigator_->beforeAction = [this] { store(); };
  navigator_->afterAction = [this] { load(); };

  auto* close = new QPushButton(u"&Schließen"_s, this);
  close->setObjectName(u"btnSchliessen"_s);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &RecordForm::accept);

  scroll_->setObjectName(u"sbxFelder"_s);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidget(area_);
  // Must run before the focus loop and the sizing below, which both read edits_ and the scroll
  // area's size.
  buildFields();

  auto* bar = new QHBoxLayout;
  bar->addWidget(navigator_);
  bar->addStretch(1);
  bar->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);

  // The first field that can be typed into has the focus.
  for (QWidget* edit : std::as_const(edits_)) {
    // Check boxes and read-only edits (AutoInc fields) are skipped.
    if (auto* line = qobject_cast<QLineEdit*>(edit); line && !line->isReadOnly()) {
      line->setFocus();
      break;
    }
  }

  // The form's own writes run with busy_ set, so only outside changes reload the edits; the
  // destructor detaches with the id kept here.
  viewId_ = table_.attachView([this](const tablestore::ViewChange&) {
    if (!busy_) load();
  });
  load();

  setMinimumWidth(kMinWidth);
  setMaximumWidth(kMaxWidth);
  setMaximumHeight(kMaxHeight);
  // As wide as the two columns with the scroll bar beside them, within the window's limits.
  const QMargins margins = layout->contentsMargins();
  // The area is 250 + 200 + 20 = 470 pixels wide; the scroll area's frame, a vertical scroll bar
  // and the layout margins are added, and the result is clamped to 480..600.
  const int fit = area_->width() + 2 * scroll_->frameWidth() + scroll_->verticalScrollBar()->sizeHint().width() +
                  margins.left() + margins.right();
  resize(std::clamp(fit, kMinWidth, kMaxWidth), std::min(requestedHeight(int(edits_.size())), kMaxHeight));
}

RecordForm::~RecordForm() { table_.detachView(viewId_); }

void RecordForm::buildFields() {
  // With a closed table no edits exist, so showValues, store and the focus loop have nothing to
  // do.
  if (!table_.active()) return;
  const QList<tablestore::FieldInfo> fields = table_.fields();
  for (int i = 0; i < fields.size(); ++i) {
    const tablestore::FieldInfo& info = fields[i];
    const QPoint at = labelPosition(i);
    // Ampersands in the field name are doubled so they show literally instead of marking a
    // mnemonic.
    auto* label = new QLabel(QString(info.name).replace(u'&', u"&&"_s), area_);
    label->setObjectName(u"Label%1"_s.arg(i));
    label->move(at);
    label->adjustSize();
    QWidget* edit = nullptr;
    if (info.type == FieldType::Boolean) {
      auto* box = new QCheckBox(area_);
      // clicked and textEdited come only from the user, not from setChecked or setText in
      // showValues.
      connect(box, &QCheckBox::clicked, this, [this, i] { beginEdit(i); });
      edit = box;
    } else {
      auto* line = new QLineEdit(area_);
      if (info.type == FieldType::AutoInc) line->setReadOnly(true);
      // A maximum length is set only for String fields with a positive size.
      if (info.type == FieldType::String && info.size > 0) line->setMaxLength(info.size);
      connect(line, &QLineEdit::textEdited, this, [this, i] { beginEdit(i); });
      edit = line;
    }
    edit->setObjectName(u"Edit%1"_s.arg(i));
    // The edit stands kEditOffset below its label, kEditWidth wide, at its own preferred height.
    edit->setGeometry(at.x(), at.y() + kEditOffset, kEditWidth, edit->sizeHint().height());
    label->setBuddy(edit);
    edits_.append(edit);
  }
  const int rows = rowCount(int(fields.size()));
  int editHeight = 0;
  for (const QWidget* edit : std::as_const(edits_)) editHeight = std::max(editHeight, edit->height());
  // The height reaches the bottom of the last row's tallest edit plus a margin, e.g. 3 rows with
  // edits 22 high: 5 + 50 * 2 + 17 + 22 + 5 = 149; with no fields the row term is 0.
  area_->setFixedSize(kRightX + kEditWidth + kLeftX,
                      kTopY + kRowStep * std::max(rows - 1, 0) + kEditOffset + editHeight + kTopY);
  nameControlsFromLabels(this);
}

void RecordForm::load() {
  // Any typed value not yet stored is dropped here.
  typed_.clear();
  showValues(-1);
}

void RecordForm::showValues(int except) {
  const QScopedValueRollback busy(busy_, true);
  // A pending record counts even when the table has no records yet, as after inserting into an
  // empty group; otherwise every edit is cleared.
  const bool hasRecord = table_.active() && (table_.recordCount() > 0 || pending(table_));
  for (int i = 0; i < edits_.size(); ++i) {
    if (i == except) continue;
    QString text;
    bool checked = false;
    if (hasRecord) {
      try {
        // Both the text and the boolean are read for each field; the kind of edit decides which
        // one is shown.
        const tablestore::Field field = table_.field(i);
        text = field.asString();
        checked = field.asBoolean();
      } catch (const std::exception&) {
        // A record that cannot be read shows empty; the command that moved there reports it.
      }
    }
    if (auto* box = qobject_cast<QCheckBox*>(edits_[i]))
      box->setChecked(checked);
    else if (auto* line = qobject_cast<QLineEdit*>(edits_[i]))
      line->setText(text);
  }
  navigator_->updateButtons();
}

void RecordForm::beginEdit(int fieldIndex) {
  // Ignores signals raised while the form itself writes to the table.
  if (busy_) return;
  runCommand([&] {
    const QScopedValueRollback busy(busy_, true);
    // Only the first change moves the table into editing; later changes only add their index to
    // typed_.
    if (!pending(table_)) {
      table_.edit();
      // Typing into an empty group makes a new record, whose fields the new-record hook may set.
      if (table_.state() == TableState::Insert) showValues(fieldIndex);
    }
    // Not reached when edit() throws, so a refused edit stores nothing.
    typed_.insert(fieldIndex);
  });
  // Runs whether or not the command succeeded.
  navigator_->updateButtons();
}

void RecordForm::store() {
  if (typed_.isEmpty() || !pending(table_)) return;
  const QScopedValueRollback busy(busy_, true);
  // Only typed fields are written, so values the new-record hook set in the other fields stay.
  for (int i : std::as_const(typed_)) {
    tablestore::Field field = table_.field(i);
    if (auto* box = qobject_cast<QCheckBox*>(edits_[i]))
      field.setAsBoolean(box->isChecked());
    else if (auto* line = qobject_cast<QLineEdit*>(edits_[i]))
      field.setAsString(line->text());
  }
  // Not reached if a field refuses its value, so the typed indices stay for the next attempt.
  typed_.clear();
}

// accept() from the close button and reject() both arrive here, so every way of closing stores and
// posts.
void RecordForm::done(int result) {
  bool stored = false;
  runCommand([&] {
    store();
    if (pending(table_)) {
      const QScopedValueRollback busy(busy_, true);
      // A post the before-post hook refuses throws here, leaving stored false.
      table_.post();
    }
    stored = true;
  });
  navigator_->updateButtons();
  // A refused post keeps the form open with the record in editing.
  if (stored) QDialog::done(result);
}

}  // namespace kalmora
