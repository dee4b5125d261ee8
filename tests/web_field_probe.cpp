// For the page's test: how much of each text the analysis dialog's fields
// take when it is typed one key at a time. Prints "units <x> <y>", the
// dialog's base units, then one line per text: the characters kept by a
// 50-unit field (VISA) and by a 60-unit one (Principle).
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "controls_p.h"
#include "dialogclient_p.h"
#include "dialogunits_p.h"
#include "fonts_p.h"
#include "framework.h"
#include "handles_p.h"
#include "tmaindlg.h"
#include "winapi.h"
#include "winshell.h"

namespace {

int KeptBy(QWidget* window, int id, const QString& text) {
  auto* edit = dynamic_cast<QLineEdit*>(FindControl(window, id));
  if (edit == nullptr) return -1;
  edit->clear();
  edit->setFocus();
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  return static_cast<int>(edit->text().size());
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  EnsureWindowSystem();
  std::memset(&TMainDlgData, 0, sizeof TMainDlgData);
  EnableCustomControls(true);
  TMainDlg dialog(nullptr, 1);
  if (!dialog.Create()) return 1;
  QWidget* window = WidgetFromHandle(dialog.GetHandle());
  window->show();
  const DialogBaseUnits units = BaseUnitsOf(TemplateFont(8, "Arial"));
  std::printf("units %d %d\n", units.x, units.y);
  for (int i = 1; i < argc; ++i) {
    const QString text = QString::fromUtf8(argv[i]);
    std::printf("%d %d\n", KeptBy(window, IDC_VISA, text), KeptBy(window, IDC_PRINCIPLE, text));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
