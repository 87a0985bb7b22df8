#pragma once

#include <QDialog>

namespace kalmora {

class Shell;

// TfrmInfo, the about box: picture, product and version, the release compiled in, and the
// maker's web site as a link opened in the browser.
class InfoDialog : public QDialog {
  Q_OBJECT

 public:
  InfoDialog(Shell& shell, QWidget* parent = nullptr);
};

}  // namespace kalmora
