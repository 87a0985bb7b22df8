#pragma once

#include <QWizardPage>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalmora {

class ImportWizard;

// The first page: a file (with its format, recognised when the file is chosen) or the
// clipboard, and the saved import specifications of the program folder.
class SourcePage : public QWizardPage {
  Q_OBJECT

 public:
  explicit SourcePage(ImportWizard* wizard);

  // Shows the wizard's source in the controls.
  void showSource();

  bool isComplete() const override;
  bool validatePage() override;

 private:
  void browse();
  void takePath(const QString& path);
  void takeFormat(int index);
  void takeKind();
  void fillSpecs(const QString& current);
  void loadSpec();
  void saveSpec();
  void deleteSpec();
  void showError(const QString& text);

  ImportWizard* wizard_;
  QRadioButton* fromFile_;
  QRadioButton* fromClipboard_;
  QLineEdit* path_;
  QPushButton* browse_;
  QComboBox* format_;
  QLabel* error_;
  QComboBox* specs_;
  QPushButton* load_;
  QPushButton* save_;
  QPushButton* delete_;
};

}  // namespace kalmora
