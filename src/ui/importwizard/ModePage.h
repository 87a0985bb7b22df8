#pragma once

#include <QWizardPage>

class QRadioButton;

namespace kalmora {

class ImportWizard;

// The fourth page: append every row, or update the recipients of the same name. Its button
// starts the import, after which there is no way back.
class ModePage : public QWizardPage {
  Q_OBJECT

 public:
  explicit ModePage(ImportWizard* wizard);

  void initializePage() override;
  bool validatePage() override;

 private:
  ImportWizard* wizard_;
  QRadioButton* append_;
  QRadioButton* update_;
};

}  // namespace kalmora
