#pragma once

#include <QDialog>
#include <functional>

#include "core/message/Message.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kalmora {

// The message attributes dialog TfrmOptionen: priority, sensitivity, one extra header line and
// the read receipt. It lives as long as the message view and keeps its values across messages;
// closing it in any way keeps what was chosen.
class AttributesDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpTopic = 58;

  explicit AttributesDialog(QWidget* parent = nullptr);

  MessageAttributes attributes() const;
  // A value outside a group's items, as a damaged message file may hold, chooses the group's
  // initial item ("Normal"), so no mail goes out with a priority or sensitivity that has no meaning.
  void setAttributes(const MessageAttributes& attributes);

  // Called with the help topic by "&Hilfe".
  void setHelpHandler(std::function<void(int)> handler) { help_ = std::move(handler); }

 private:
  QButtonGroup* priority_;
  QButtonGroup* sensitivity_;
  QLineEdit* headerName_;
  QLineEdit* headerValue_;
  QCheckBox* readReceipt_;
  std::function<void(int)> help_;
};

}  // namespace kalmora
