/*
 * Builds the formatting bar for a QTextEdit and keeps it in step with the editor in both
 * directions. User actions come from the buttons, from their shortcut actions added to the editor,
 * and from the activation signals of the font, size and colour lists. Each applies a format to the
 * editor's selection or cursor and then calls done(), which returns the focus to the editor and
 * re-reads the state. sync() sets the controls from the editor through SelectionFormat on every
 * cursor, selection and character-format change. The lists are wired to user-only signals, so
 * sync() setting them never writes back to the editor. namedColors is the table shared by the
 * colour list, chooseColor and sync.
 */
#include "ui/messageview/FormatBar.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <array>

#include "ui/diagnostics/CommandBoundary.h"
#include "ui/messageview/SelectionFormat.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

QIcon swatch(const QColor& color) {
  // A 16x16 square in the colour, framed in gray. With the default one-pixel pen, drawRect(0, 0,
  // 15, 15) covers exactly the outermost pixels.
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, 15, 15);
  return QIcon(pixmap);
}

QComboBox* makeCombo(QWidget* parent, const QString& name, const QString& hint) {
  // The hint serves as both tool tip and accessible name.
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setToolTip(hint);
  combo->setAccessibleName(hint);
  return combo;
}

}  // namespace

std::span<const NamedColor> namedColors() {
  // A colour's index in this table is its item index in the colour list; both chooseColor and sync
  // rely on this.
  static const std::array<NamedColor, 16> colors{{
      {u"Schwarz"_s, QColor(0x00, 0x00, 0x00)},
      {u"Nußbraun"_s, QColor(0x80, 0x00, 0x00)},
      {u"Grün"_s, QColor(0x00, 0x80, 0x00)},
      {u"Olivgrün"_s, QColor(0x80, 0x80, 0x00)},
      {u"Dunkelblau"_s, QColor(0x00, 0x00, 0x80)},
      {u"Violett"_s, QColor(0x80, 0x00, 0x80)},
      {u"Blaugrün"_s, QColor(0x00, 0x80, 0x80)},
      {u"Grau"_s, QColor(0x80, 0x80, 0x80)},
      {u"Hellgrau"_s, QColor(0xC0, 0xC0, 0xC0)},
      {u"Rot"_s, QColor(0xFF, 0x00, 0x00)},
      {u"Gelbgrün"_s, QColor(0x00, 0xFF, 0x00)},
      {u"Gelb"_s, QColor(0xFF, 0xFF, 0x00)},
      {u"Blau"_s, QColor(0x00, 0x00, 0xFF)},
      {u"Magenta"_s, QColor(0xFF, 0x00, 0xFF)},
      {u"Aquamarin"_s, QColor(0x00, 0xFF, 0xFF)},
      {u"Weiß"_s, QColor(0xFF, 0xFF, 0xFF)},
  }};
  return colors;
}

FormatBar::FormatBar(QTextEdit& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(u"Panel2"_s);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 2);
  layout->setSpacing(2);

  font_ = makeCombo(this, u"cbxFont"_s, u"Schriftart"_s);
  font_->setEditable(true);  // shows a font that is not installed by its name
  font_->setInsertPolicy(QComboBox::NoInsert);
  // The families are those installed when the bar is built.
  font_->addItems(QFontDatabase::families());
  font_->setMinimumContentsLength(16);
  size_ = makeCombo(this, u"cbxSize"_s, u"Schriftgröße"_s);
  size_->addItems({u"8"_s, u"10"_s, u"12"_s, u"14"_s, u"18"_s, u"24"_s, u"36"_s});
  size_->setCurrentIndex(-1);  // the editor's first size (11) is not in the list
  color_ = makeCombo(this, u"cbxColor"_s, u"Schriftfarbe"_s);
  for (const NamedColor& named : namedColors()) color_->addItem(swatch(named.color), named.name);
  layout->addWidget(font_);
  layout->addWidget(size_);
  layout->addWidget(color_);

  bold_ = addToggle(u"sbFett"_s, u"Fett"_s, u"format-text-bold"_s, u"F"_s);
  italic_ = addToggle(u"sbKursiv"_s, u"Kursiv"_s, u"format-text-italic"_s, u"K"_s);
  underline_ = addToggle(u"sbUnderline"_s, u"Unterstrichen"_s, u"format-text-underline"_s, u"U"_s);
  // Each of the three buttons shows its own effect in its text, which is what appears when the
  // theme has no icon.
  QFont styled = bold_->font();
  styled.setBold(true);
  bold_->setFont(styled);
  styled = italic_->font();
  styled.setItalic(true);
  italic_->setFont(styled);
  styled = underline_->font();
  styled.setUnderline(true);
  underline_->setFont(styled);
  layout->addSpacing(6);
  left_ = addToggle(u"sbLinks"_s, u"Linksbündig"_s, u"format-justify-left"_s, u"L"_s);
  centre_ = addToggle(u"sbZentriert"_s, u"Zentriert"_s, u"format-justify-center"_s, u"Z"_s);
  right_ = addToggle(u"sbRechts"_s, u"Rechtsbündig"_s, u"format-justify-right"_s, u"R"_s);
  // One of the three is down, as sync() sets them; not an exclusive group, which would take
  // all but the pressed one out of the tab order.
  layout->addSpacing(6);
  bullet_ = addToggle(u"sbBullet"_s, u"Aufzählungszeichen"_s, u"format-list-unordered"_s, u"•"_s);
  hyperlink_ = addToggle(u"sbHyperlink"_s, u"Hyperlink erstellen"_s, u"insert-link"_s, u"Link"_s);
  // The link button only emits a request and is never checked; sync() enables it only while there
  // is a selection.
  hyperlink_->setCheckable(false);
  layout->addStretch(1);
  // Bold, italic and underline answer to the usual Ctrl+B/I/U and to the shortcuts of German
  // word processors (Ctrl+Shift+F/K/U); alignment, bullets and link to those of German Word.
  addShortcut(bold_, {QKeySequence(Qt::CTRL | Qt::Key_B), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});
  addShortcut(italic_, {QKeySequence(Qt::CTRL | Qt::Key_I), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)});
  addShortcut(underline_, {QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)});
  addShortcut(left_, {QKeySequence(Qt::CTRL | Qt::Key_L)});
  addShortcut(centre_, {QKeySequence(Qt::CTRL | Qt::Key_E)});
  addShortcut(right_, {QKeySequence(Qt::CTRL | Qt::Key_R)});
  addShortcut(bullet_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)});
  // Ctrl+K is the link command here. When the editor is a BodyEditor, its ShortcutOverride
  // handling lets this action win over the editor's own binding.
  addShortcut(hyperlink_, {QKeySequence(Qt::CTRL | Qt::Key_K)});

  connect(bold_, &QToolButton::clicked, this, guarded([this] { toggleBold(); }));
  connect(italic_, &QToolButton::clicked, this, guarded([this] { toggleItalic(); }));
  connect(underline_, &QToolButton::clicked, this, guarded([this] { toggleUnderline(); }));
  connect(left_, &QToolButton::clicked, this, guarded([this] { setAlignment(Qt::AlignLeft); }));
  connect(centre_, &QToolButton::clicked, this, guarded([this] { setAlignment(Qt::AlignHCenter); }));
  connect(right_, &QToolButton::clicked, this, guarded([this] { setAlignment(Qt::AlignRight); }));
  connect(bullet_, &QToolButton::clicked, this, guarded([this] { toggleBullets(); }));
  connect(hyperlink_, &QToolButton::clicked, this, guarded([this] { Q_EMIT hyperlinkRequested(); }));
  // Only the user's choices act; sync() sets the lists without acting.
  connect(font_, &QComboBox::textActivated, this,
          [this](const QString& family) { runCommand([&] { chooseFont(family); }); });
  connect(size_, &QComboBox::textActivated, this,
          [this](const QString& size) { runCommand([&] { chooseSize(size); }); });
  // activated passes the item index, which indexes namedColors directly.
  connect(color_, &QComboBox::activated, this, [this](int index) { runCommand([&] { chooseColor(index); }); });

  // One change may call sync() through several of these signals; repeated calls only set the same
  // states again.
  connect(&editor_, &QTextEdit::cursorPositionChanged, this, guarded([this] { sync(); }));
  connect(&editor_, &QTextEdit::selectionChanged, this, guarded([this] { sync(); }));
  connect(&editor_, &QTextEdit::currentCharFormatChanged, this, guarded([this] { sync(); }));
  // Sets the controls for the editor's state at construction.
  sync();
}

QToolButton* FormatBar::addToggle(const QString& name, const QString& hint, const QString& icon, const QString& text) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setText(text);
  button->setIcon(QIcon::fromTheme(icon));  // the text stands in when the theme has no icon
  button->setCheckable(true);
  button->setAutoRaise(true);
  // Reached by Tab; a click leaves the focus and the selection in the body.
  button->setFocusPolicy(Qt::TabFocus);
  button->setAccessibleName(hint);
  // layout() is the QHBoxLayout made in the constructor, so each button lands after whatever was
  // added before the call.
  layout()->addWidget(button);
  return button;
}

void FormatBar::addShortcut(QToolButton* button, const QList<QKeySequence>& keys) {
  // The shortcut works while the body has the focus, as a press on the button.
  auto* action = new QAction(button->toolTip(), &editor_);
  action->setShortcuts(keys);
  // WidgetShortcut: the keys act only while the editor itself has the focus, not from other fields
  // of the window.
  action->setShortcutContext(Qt::WidgetShortcut);
  connect(action, &QAction::triggered, button, [button] {
    // A disabled button ignores its shortcut; for example, Ctrl+K with no selection does nothing,
    // because sync() has disabled the link button.
    if (button->isEnabled()) button->click();
  });
  editor_.addAction(action);
  // Kept so setShortcutsEnabled can switch all of them together.
  shortcuts_.append(action);
  QStringList names;
  for (const QKeySequence& key : keys) names << key.toString(QKeySequence::NativeText);
  // Example: the hint "Fett" becomes "Fett (Ctrl+B, Ctrl+Shift+F)", written in the platform's
  // native key notation.
  button->setToolTip(button->toolTip() + u" ("_s + names.join(u", "_s) + u")"_s);
}

void FormatBar::setShortcutsEnabled(bool enabled) {
  // Disables the actions, not the buttons; the shortcut of a disabled action stays inactive.
  for (QAction* action : std::as_const(shortcuts_)) action->setEnabled(enabled);
}

QList<QWidget*> FormatBar::focusChain() const {
  // The controls in their left-to-right order on the bar.
  return {font_, size_, color_, bold_, italic_, underline_, left_, centre_, right_, bullet_, hyperlink_};
}

void FormatBar::sync() {
  // While the editor replaces its whole text it reports format changes with a cursor that has
  // no document yet; the next report comes with the new text.
  const QTextCursor cursor = editor_.textCursor();
  if (cursor.isNull()) return;
  const SelectionFormat format = SelectionFormat::of(cursor);
  bold_->setChecked(format.bold);
  italic_->setChecked(format.italic);
  underline_->setChecked(format.underline);
  centre_->setChecked(format.alignment == Qt::AlignHCenter);
  right_->setChecked(format.alignment == Qt::AlignRight);
  // Left is checked for every alignment other than centre or right, such as justified, so exactly
  // one of the three is down.
  left_->setChecked(!centre_->isChecked() && !right_->isChecked());
  bullet_->setChecked(format.bullets);
  // A link needs selected text to be attached to.
  hyperlink_->setEnabled(cursor.hasSelection());

  int colorIndex = -1;
  if (format.color) {
    const auto colors = namedColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
      // If several entries match the colour's RGB, the last one wins. A colour not in the table,
      // or no colour at all, leaves the list on no item (-1).
      if (colors[i].color.rgb() == format.color->rgb()) colorIndex = int(i);
    }
  }
  color_->setCurrentIndex(colorIndex);

  if (format.family) {
    // MatchFixedString compares without regard to case. A family missing from the list gives index
    // -1, but its name is still shown as the edit text.
    const int index = font_->findText(*format.family, Qt::MatchFixedString);
    font_->setCurrentIndex(index);
    font_->setEditText(*format.family);
  } else {
    // Without a family, the list shows no item and no text.
    font_->setCurrentIndex(-1);
    font_->setEditText(QString());
  }
  // A size missing from the list leaves the list as it is.
  if (format.pointSize) {
    const int index = size_->findText(QString::number(*format.pointSize));
    // Example: 11 points finds no entry, so the list keeps showing its previous size.
    if (index >= 0) size_->setCurrentIndex(index);
  }
}

void FormatBar::toggleBold() {
  QTextCharFormat change;
  // The state is read from the selection at the moment of the click: bold becomes normal, and
  // anything else becomes bold.
  change.setFontWeight(SelectionFormat::of(editor_.textCursor()).bold ? QFont::Normal : QFont::Bold);
  // Merging changes only the weight and keeps every other character property.
  editor_.mergeCurrentCharFormat(change);
  done();
}

void FormatBar::toggleItalic() {
  QTextCharFormat change;
  change.setFontItalic(!SelectionFormat::of(editor_.textCursor()).italic);
  editor_.mergeCurrentCharFormat(change);
  done();
}

void FormatBar::toggleUnderline() {
  QTextCharFormat change;
  change.setFontUnderline(!SelectionFormat::of(editor_.textCursor()).underline);
  editor_.mergeCurrentCharFormat(change);
  done();
}

void FormatBar::setAlignment(Qt::Alignment alignment) {
  // AlignAbsolute makes left and right mean the same in right-to-left text.
  editor_.setAlignment(alignment | Qt::AlignAbsolute);
  done();
}

void FormatBar::toggleBullets() {
  QTextCursor cursor = editor_.textCursor();
  // A single edit block, so one undo reverts the whole change.
  cursor.beginEditBlock();
  // If the selection already has bullets, they are removed; otherwise the selected paragraphs
  // become one disc list.
  if (SelectionFormat::of(cursor).bullets) {
    // Every selected paragraph leaves its list and its indent.
    QTextDocument* document = editor_.document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const int end = cursor.selectionEnd();
    // The first block is always handled, then each following block that starts before the
    // selection end. A selection from inside paragraph 2 to inside paragraph 4 handles 2, 3 and 4;
    // one ending exactly at the start of paragraph 4 handles only 2 and 3.
    for (QTextBlock block = first; block.isValid() && (block == first || block.position() < end);
         block = block.next()) {
      // remove() takes the block out of its list; the indent is reset separately below.
      if (QTextList* list = block.textList()) list->remove(block);
      QTextCursor blockCursor(block);
      QTextBlockFormat format = block.blockFormat();
      format.setIndent(0);
      blockCursor.setBlockFormat(format);
    }
  } else {
    cursor.createList(QTextListFormat::ListDisc);
  }
  cursor.endEditBlock();
  done();
}

void FormatBar::chooseFont(const QString& family) {
  // An empty edit text in the editable list does nothing and leaves the focus where it is.
  if (family.isEmpty()) return;
  editor_.setFontFamily(family);
  done();
}

void FormatBar::chooseSize(const QString& size) {
  bool ok = false;
  const qreal points = size.toDouble(&ok);
  // Example: "12" sets 12 points; text that is no number, or a value of 0 or below, is ignored.
  if (!ok || points <= 0) return;
  editor_.setFontPointSize(points);
  done();
}

void FormatBar::chooseColor(int index) {
  const auto colors = namedColors();
  // Rejects -1 and any index beyond the table, so the indexing below stays within namedColors.
  if (index < 0 || std::size_t(index) >= colors.size()) return;
  editor_.setTextColor(colors[std::size_t(index)].color);
  done();
}

void FormatBar::done() {
  // The focus goes back to the body first, then the controls show the new format.
  editor_.setFocus();
  sync();
}

}  // namespace kalmora
