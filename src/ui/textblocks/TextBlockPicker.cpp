#include "ui/textblocks/TextBlockPicker.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/platform/errors.h"
#include "core/tablestore/TableErrors.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/platform/CurrentRowList.h"
#include "ui/textblocks/TextBlockModel.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {
constexpr int kNameColumnWidth = 100;
constexpr int kRowHeight = 20;
}  // namespace

TextBlockPickerDialog::TextBlockPickerDialog(tablestore::Table& table, QWidget* parent)
    : QDialog(parent), table_(table) {
  setObjectName(u"frmBausteinSelect"_s);
  setWindowTitle(u"Textbausteine"_s);
  setModal(true);
  model_ = new TextBlockModel(table_, {textblocks::kFieldName, textblocks::kFieldBaustein}, this);

  finder_ = new QLineEdit(this);
  finder_->setObjectName(u"txtSchnellfinder"_s);
  finder_->installEventFilter(this);
  auto* finderLabel = new QLabel(u"Schnellfinder"_s, this);
  finderLabel->setBuddy(finder_);

  list_ = new QTableView(this);
  list_->setObjectName(u"dbgBausteine"_s);
  list_->setAccessibleName(u"Textbausteine"_s);
  showAsCurrentRowList(list_, model_);
  list_->setWordWrap(true);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows of 20 pixels, higher when the font needs it.
  list_->verticalHeader()->setDefaultSectionSize(qMax(kRowHeight, list_->fontMetrics().height() + 4));
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  list_->setColumnWidth(0, kNameColumnWidth);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* insert = buttons->addButton(u"Einfügen"_s, QDialogButtonBox::AcceptRole);
  insert->setObjectName(u"btnEinfuegen"_s);
  insert->setDefault(true);
  QPushButton* cancel = buttons->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
  cancel->setObjectName(u"btnAbbrechen"_s);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTableView::doubleClicked, this, &QDialog::accept);

  // The finder moves the table; the list follows wherever the table stands.
  connect(finder_, &QLineEdit::textEdited, this,
          [this](const QString& text) { runCommand([&] { textblocks::findTextBlock(table_, text); }); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(finderLabel);
  layout->addWidget(finder_);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);
  resize(520, 380);
  finder_->setFocus();
}

QString TextBlockPickerDialog::currentText() const {
  if (!table_.active() || table_.recordCount() == 0) return {};
  return table_.field(textblocks::kFieldBaustein).asString();
}

bool TextBlockPickerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == finder_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // In the finder, Enter selects the typed text and Escape empties it; Escape on an empty
    // finder closes the picker, so that the keyboard has a way out.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      finder_->selectAll();
      return true;
    }
    if (key == Qt::Key_Escape) {
      if (finder_->text().isEmpty()) {
        reject();
      } else {
        finder_->clear();
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TextBlockPickerDialog::fitColumns() {
  // Both columns fill the list's client width less 4 pixels.
  list_->setColumnWidth(0, kNameColumnWidth);
  list_->setColumnWidth(1, std::max(kNameColumnWidth, list_->viewport()->width() - kNameColumnWidth - 4));
}

void TextBlockPickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  fitColumns();
  finder_->setFocus();
}

void TextBlockPickerDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fitColumns();
}

std::optional<QString> pickTextBlock(tablestore::Table& textBlocks, Prompter& /*prompter*/, QWidget* parent) {
  // A library that could not be opened at start fails with the table's error, not an empty pick.
  if (!textBlocks.active()) {
    throw TableError(tablestore::kNotActive,
                     u"Die Tabelle \"%1\" ist nicht geöffnet."_s.arg(textblocks::kTextBlockFile));
  }
  TextBlockPickerDialog dialog(textBlocks, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Line breaks reach the editor as one kind, so a stored CR LF does not become two paragraphs.
  QString text = dialog.currentText();
  text.replace(u"\r\n"_s, u"\n"_s);
  return text;
}

}  // namespace kalmora
