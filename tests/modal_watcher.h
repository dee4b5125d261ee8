// Test support: answers the modal boxes a nested run opens, as a user would
// (a click on the box's own button), and records beeps and boxes in order.
#ifndef QUELBOR_TESTS_MODAL_WATCHER_H
#define QUELBOR_TESTS_MODAL_WATCHER_H

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "winapi.h"
#include "winshell.h"

namespace quelbor_test {

// The toolkit on its offscreen platform, so no display is needed.
inline void StartWindowSystem() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  EnsureWindowSystem();
}

// Everything the user saw or heard, in order: "beep 64", "box ERROR: text".
inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

inline void RecordBeep(UINT type) { Events().push_back("beep " + std::to_string(type)); }

struct SeenBox {
  std::string caption;
  std::string text;
  QMessageBox::Icon icon;
  bool hasOwner;
};

// While it lives, every modal message box that opens is recorded, shown to
// onBox, and dismissed with a click on its OK button.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(const SeenBox&)> onBox = {}) : onBox_(std::move(onBox)) {
    previousHook_ = SetMessageBeepHook(RecordBeep);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  ~ModalWatcher() { SetMessageBeepHook(previousHook_); }

  const std::vector<SeenBox>& Boxes() const { return boxes_; }

 private:
  void Poll() {
    auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The click below hides the box at once, so a visible one is always new.
    if (box == nullptr || !box->isVisible()) return;
    SeenBox seen{box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                 box->parentWidget() != nullptr};
    Events().push_back("box " + seen.caption + ": " + seen.text);
    boxes_.push_back(seen);
    if (onBox_) onBox_(seen);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }

  std::function<void(const SeenBox&)> onBox_;
  TMessageBeepHook previousHook_ = nullptr;
  QTimer timer_;
  std::vector<SeenBox> boxes_;
};

}  // namespace quelbor_test

#endif
