// For the end-to-end test: prints where VISA, Total, Payment and the verdict lie
// in the main window, one "id x y" line each (the field's centre in pixels
// from the window's top left) as the program lays them out on this display.
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "dialogclient_p.h"
#include "framewindow.h"
#include "handles_p.h"
#include "quelborap.h"
#include "winshell.h"

int main(int argc, char* argv[]) {
  SetStartupParameters(argc, argv);
  quelborApp app;
  QTimer::singleShot(0, [&app] {
    QWidget* frame = WidgetFromHandle(app.GetMainWindow()->GetHandle());
    QWidget* dialog = WidgetFromHandle(app.GetMainWindow()->GetClientWindow()->GetHandle());
    for (int id : {IDC_VISA, IDC_PAYMENT, IDC_TOTAL, IDC_SOLUTION}) {
      QWidget* field = FindControl(dialog, id);
      if (field == nullptr) continue;
      const QPoint centre = field->mapTo(frame, field->rect().center());
      std::printf("%d %d %d\n", id, centre.x(), centre.y());
    }
    std::fflush(stdout);
    PostQuitMessage(0);
  });
  return app.Run();
}
