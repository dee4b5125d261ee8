// The program's own font under a fontconfig that knows the Liberation faces
// alone, as a minimal install has them: the menu bar, its menus and a message
// box are drawn in Liberation Sans, never in what sans-serif resolves to.
#include "fonts_p.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <vector>

#include "framewindow.h"
#include "handles_p.h"
#include "winshell.h"

namespace {

class ProgramFont : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read when the toolkit first looks for a font, after this.
    qputenv("FONTCONFIG_FILE", QUELBOR_LIBERATION_ONLY_CONF);
    EnsureWindowSystem();
    // Without the test's own fontconfig, the desktop's fonts would hide the
    // fault. The toolkit lists its generic names beside the installed faces.
    const QStringList generic = {QStringLiteral("Monospace"), QStringLiteral("Sans Serif"),
                                 QStringLiteral("Serif")};
    for (const QString& family : QFontDatabase::families())
      ASSERT_TRUE(family.startsWith(u"Liberation ") || generic.contains(family)) << family.toStdString();
  }

  // The face the widget's text is drawn in, and that it is proportional.
  static void ExpectProgramFace(const QWidget* widget) {
    SCOPED_TRACE(widget->metaObject()->className());
    const QFontInfo info(widget->font());
    EXPECT_EQ(info.family().toStdString(), "Liberation Sans");
    EXPECT_FALSE(info.fixedPitch());
    EXPECT_EQ(info.pixelSize(), QFontInfo(::ProgramFont()).pixelSize());
  }
};

TEST_F(ProgramFont, MenuBarAndItsMenusAreInLiberationSans) {
  TFrameWindow frame(nullptr, "Frame");
  frame.AssignMenu(100);
  ASSERT_TRUE(frame.Create());
  auto* widget = static_cast<QMainWindow*>(WidgetFromHandle(frame.GetHandle()));
  ExpectProgramFace(widget->menuBar());
  const QList<QAction*> popups = widget->menuBar()->actions();
  ASSERT_FALSE(popups.isEmpty());
  for (QAction* popup : popups) ExpectProgramFace(popup->menu());
}

TEST_F(ProgramFont, MessageBoxTextAndButtonAreInLiberationSans) {
  std::vector<const QWidget*> seen;
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (const QLabel* label : box->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) ExpectProgramFace(label);
    }
    for (const QPushButton* button : box->findChildren<QPushButton*>()) ExpectProgramFace(button);
    seen = {box};
    box->accept();
  });
  MessageBox(nullptr, "Text", "Caption", MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(seen.size(), 1u);
}

// The template font names its own face and size; the program font changes neither.
TEST_F(ProgramFont, LeavesTheTemplateFontAlone) {
  const QFontInfo info(TemplateFont(8, "Arial"));
  EXPECT_EQ(info.family().toStdString(), "Liberation Sans");
  EXPECT_EQ(info.pixelSize(), 11);
}

}  // namespace
