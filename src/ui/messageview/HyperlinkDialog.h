#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kalmora {

// The hyperlink dialog TfrmHyperlink: a link type and a URL; its anchor replaces the body's
// selection as plain text.
class HyperlinkDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HyperlinkDialog(QWidget* parent = nullptr);

  // The types of the list "Typ" in list order and the prefix each gives the URL.
  static const QStringList& types();
  static QString prefixOf(int type);
  // <a href="PREFIX URL">TEXT</a>; an unknown type gives no prefix.
  static QString anchor(int type, const QString& url, const QString& text);

  // The anchor for the chosen type and URL around the selected text.
  QString anchorFor(const QString& selectedText) const;

 private:
  void updateOk();

  QComboBox* type_;
  QLineEdit* url_;
  QPushButton* ok_;
};

}  // namespace kalmora
