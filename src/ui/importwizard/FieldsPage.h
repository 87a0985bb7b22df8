#pragma once

#include <QList>
#include <QWizardPage>

class QComboBox;
class QGridLayout;
class QLabel;

namespace kalmora {

class ImportWizard;

// The third page: for every field of the group the source column that fills it, or none, with
// the first values of that column. Numbered fields are shown but take no column.
class FieldsPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit FieldsPage(ImportWizard* wizard);

  void initializePage() override;
  bool validatePage() override;

 private:
  struct Row {
    QString field;
    QComboBox* source;
    QLabel* samples;
  };
  void clearRows();
  void showSamples(const Row& row);

  ImportWizard* wizard_;
  QWidget* rowsWidget_;
  QGridLayout* grid_;
  QList<Row> rows_;
  QList<QWidget*> rowWidgets_;
};

}  // namespace kalmora
