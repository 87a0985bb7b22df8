#pragma once

#include <QWizardPage>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

namespace kalmora {

class ColumnRuler;
class ImportWizard;

// The second page: the options of the chosen format and a preview of the first rows read with
// them, read again whenever an option changes. A file that cannot be read so shows its error on
// the page and keeps "Weiter" off.
class FormatPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit FormatPage(ImportWizard* wizard);

  void initializePage() override;
  bool isComplete() const override;

  // Reads the preview anew with the options the controls show.
  void refresh();

 private:
  QWidget* makeTextPanel();
  QWidget* makeFixedWidthPanel();
  QWidget* makeListPanel(QComboBox* combo, const QString& label);
  void showOptions();
  void fillLists();
  void loadRulerLines();
  void takeOptions();
  void takeBoundaryText();
  void showError(const QString& text);

  ImportWizard* wizard_;
  bool loading_ = false;
  QString error_;

  QStackedWidget* panels_;
  QButtonGroup* delimiters_;
  QRadioButton* otherDelimiter_;
  QLineEdit* otherText_;
  QComboBox* quote_;
  ColumnRuler* ruler_;
  QLineEdit* boundaries_;
  QComboBox* sheet_;
  QComboBox* htmlTable_;
  QComboBox* xmlElement_;
  QLabel* nothingToSet_;
  QWidget* encodingRow_;
  QComboBox* encoding_;
  QWidget* skipRow_;
  QSpinBox* skip_;
  QCheckBox* firstRowNames_;
  QLabel* errorLabel_;
  QTableView* preview_;
  QStandardItemModel* model_;
};

}  // namespace kalmora
