// quelborApp run for real on the offscreen platform: the main frame, its
// menu, keys and icon, the show-state rule, Help/About and File/Exit.
#include "quelborap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controlmark_p.h"
#include "controls_p.h"
#include "dialogclient_p.h"
#include "framewindow.h"
#include "handles_p.h"
#include "iconimage.h"
#include "iconpicture_p.h"
#include "windowtext_p.h"
#include "winshell.h"

namespace {

const int kWatchdogMs = 20000;
const int kWatchdogStatus = 99;

class QuelborApp : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWindowSystem();
    QApplication::clipboard()->clear();
  }

  // Runs app; body runs inside its message loop once the main window shows.
  // Unless body ends the program itself, File/Exit ends it afterwards. A run
  // that does not end within the watchdog's time returns kWatchdogStatus.
  int RunWith(quelborApp& app, const std::function<void()>& body) {
    QTimer::singleShot(0, [&app, &body] {
      // Focus and keys need the active window, which the toolkit reports
      // once the window system has delivered the activation.
      if (!Frame(app)->isMinimized()) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frame(app)));
      }
      body();
      if (app.GetMainWindow() != nullptr && Frame(app)->isVisible()) Trigger(app, CM_EXIT);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      PostQuitMessage(kWatchdogStatus);
    });
    watchdog.start(kWatchdogMs);
    return app.Run();
  }

  static QMainWindow* Frame(const quelborApp& app) {
    return static_cast<QMainWindow*>(WidgetFromHandle(app.GetMainWindow()->GetHandle()));
  }

  static QLineEdit* Field(const quelborApp& app, int id) {
    QWidget* dialog = WidgetFromHandle(app.GetMainWindow()->GetClientWindow()->GetHandle());
    return qobject_cast<QLineEdit*>(FindControl(dialog, id));
  }

  static QAction* MenuItem(const quelborApp& app, int id) {
    for (QAction* popup : Frame(app)->menuBar()->actions()) {
      for (QAction* item : popup->menu()->actions()) {
        if (item->data().toInt() == id) return item;
      }
    }
    return nullptr;
  }

  // The menu item as the user picks it.
  static void Trigger(const quelborApp& app, int id) {
    QAction* item = MenuItem(app, id);
    ASSERT_NE(item, nullptr) << "no menu item for command " << id;
    item->trigger();
  }

  static std::vector<std::string> FieldTexts(const quelborApp& app) {
    std::vector<std::string> texts;
    for (const int id : kFieldControlIds) {
      if (QLineEdit* field = Field(app, id)) texts.push_back(field->text().toStdString());
    }
    return texts;
  }
};

TEST_F(QuelborApp, FrameIsCaptionedWithTheApplicationName) {
  quelborApp app;
  EXPECT_STREQ(app.GetName(), "The Tavrel");
  RunWith(app, [&] { EXPECT_EQ(Frame(app)->windowTitle(), QStringLiteral("The Tavrel")); });
}

TEST_F(QuelborApp, MenuBarHasFileAndHelpWithOneItemEach) {
  quelborApp app;
  RunWith(app, [&] {
    const QList<QAction*> popups = Frame(app)->menuBar()->actions();
    ASSERT_EQ(popups.size(), 2);
    struct Expected {
      const char* popup;
      const char* item;
      int id;
    };
    const Expected expected[] = {
      {"&File", "E&xit\tAlt+F4", CM_EXIT},
      {"&Help", "&About...", CM_HELPABOUT},
    };
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(expected[i].popup);
      EXPECT_EQ(popups[i]->text(), QString::fromLatin1(expected[i].popup));
      ASSERT_NE(popups[i]->menu(), nullptr);
      const QList<QAction*> items = popups[i]->menu()->actions();
      ASSERT_EQ(items.size(), 1);
      EXPECT_EQ(items[0]->text(), QString::fromLatin1(expected[i].item));
      EXPECT_EQ(items[0]->data().toInt(), expected[i].id);
    }
  });
}

TEST_F(QuelborApp, IconIsTheColourImageOfGroup1001) {
  quelborApp app;
  const ICONGROUP* group = app.FindIconGroup(1001);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->ImageCount, 2);
  // Two 32 x 32 images: 16 colours (4 bits) and monochrome (1 bit).
  EXPECT_EQ(group->Images[0].Width, 32);
  EXPECT_EQ(group->Images[0].Height, 32);
  EXPECT_EQ(group->Images[0].BitsPerPixel, 4);
  EXPECT_EQ(group->Images[1].Width, 32);
  EXPECT_EQ(group->Images[1].Height, 32);
  EXPECT_EQ(group->Images[1].BitsPerPixel, 1);
  EXPECT_EQ(BestIconImage(*group, 24), &group->Images[0]);
  EXPECT_EQ(BestIconImage(*group, 1), &group->Images[1]);

  RunWith(app, [&] {
    const QIcon icon = Frame(app)->windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, IconToImage(group->Images[0]));
  });
}

// Every row of the icon images is as wide as the image and uses only its
// alphabet: '.' and the palette indices its depth allows.
TEST_F(QuelborApp, IconRowsAreWellFormed) {
  quelborApp app;
  const ICONGROUP* group = app.FindIconGroup(1001);
  ASSERT_NE(group, nullptr);
  for (int i = 0; i < group->ImageCount; ++i) {
    const ICONIMAGE& image = group->Images[i];
    const std::string alphabet = image.BitsPerPixel == 1 ? ".01" : ".0123456789ABCDEF";
    for (int y = 0; y < image.Height; ++y) {
      SCOPED_TRACE("image " + std::to_string(image.Id) + " row " + std::to_string(y));
      const std::string row = image.Rows[y];
      EXPECT_EQ(row.size(), static_cast<size_t>(image.Width));
      EXPECT_EQ(row.find_first_not_of(alphabet), std::string::npos);
    }
  }
}

struct ShowCase {
  int cmdShow;
  bool minimized;
};

void PrintTo(const ShowCase& c, std::ostream* out) { *out << "nCmdShow " << c.cmdShow; }

class QuelborAppShowState : public QuelborApp, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(QuelborAppShowState, OpensMaximizedUnlessStartedMinimized) {
  quelborApp app;
  app.nCmdShow = GetParam().cmdShow;
  RunWith(app, [&] {
    const HWND frame = app.GetMainWindow()->GetHandle();
    EXPECT_EQ(app.nCmdShow, GetParam().minimized ? SW_SHOWMINIMIZED : SW_SHOWMAXIMIZED);
    EXPECT_EQ(IsIconic(frame), GetParam().minimized);
    EXPECT_EQ(IsZoomed(frame), !GetParam().minimized);
  });
}

INSTANTIATE_TEST_SUITE_P(Rule, QuelborAppShowState,
                         ::testing::Values(ShowCase{SW_HIDE, false}, ShowCase{SW_SHOWNORMAL, false},
                                           ShowCase{SW_SHOWMINIMIZED, true},
                                           ShowCase{SW_SHOWMAXIMIZED, false},
                                           ShowCase{SW_SHOWMINNOACTIVE, false}),
                         [](const ::testing::TestParamInfo<ShowCase>& row) {
                           return "CmdShow" + std::to_string(row.param.cmdShow);
                         });

// A launcher's "-iconic" is the only argument that means anything.
TEST_F(QuelborApp, IconicArgumentIsTheMinimizedStart) {
  struct Case {
    std::vector<std::string> args;
    int cmdShow;
  };
  const Case cases[] = {
    {{"quelbor"}, SW_SHOWNORMAL},
    {{"quelbor", "-iconic"}, SW_SHOWMINIMIZED},
    {{"quelbor", "--visa", "50", "-iconic"}, SW_SHOWMINIMIZED},
    {{"quelbor", "-geometry", "10x10+0+0", "-style", "windows"}, SW_SHOWNORMAL},
    {{"quelbor", "--iconic"}, SW_SHOWNORMAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> storage = c.args;
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    SetStartupParameters(static_cast<int>(storage.size()), argv.data());
    EXPECT_EQ(StartupCmdShow(), c.cmdShow);
    quelborApp app;
    EXPECT_EQ(app.nCmdShow, c.cmdShow);
  }
  char program[] = "quelbor";
  char* plain[] = {program, nullptr};
  SetStartupParameters(1, plain);
}

TEST_F(QuelborApp, EditAcceleratorsWorkOnTheFocusedField) {
  quelborApp app;
  RunWith(app, [&] {
    QLineEdit* visa = Field(app, IDC_VISA);
    ASSERT_NE(visa, nullptr);
    visa->setFocus();
    QTest::keyClicks(visa, "123");
    visa->selectAll();

    QTest::keyClick(visa, Qt::Key_Insert, Qt::ControlModifier);  // copy
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("123"));
    EXPECT_EQ(visa->text(), QStringLiteral("123"));

    QTest::keyClick(visa, Qt::Key_Delete, Qt::ShiftModifier);  // cut
    EXPECT_EQ(visa->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("123"));

    QTest::keyClick(visa, Qt::Key_Insert, Qt::ShiftModifier);  // paste
    QTest::keyClick(visa, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(visa->text(), QStringLiteral("123123"));

    QTest::keyClick(visa, Qt::Key_Backspace, Qt::AltModifier);  // undo
    EXPECT_EQ(visa->text(), QStringLiteral("123"));

    // Clear takes the selection away, and nothing without one: not the
    // word after the cursor, as the field's own Ctrl+Delete would.
    visa->setCursorPosition(0);
    QTest::keyClick(visa, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(visa->text(), QStringLiteral("123"));
    visa->setSelection(1, 1);
    QTest::keyClick(visa, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(visa->text(), QStringLiteral("13"));

    // F3 is in the table but nothing answers it.
    visa->selectAll();
    QTest::keyClick(visa, Qt::Key_F3);
    EXPECT_EQ(visa->text(), QStringLiteral("13"));
    EXPECT_EQ(visa->selectedText(), QStringLiteral("13"));
    EXPECT_EQ(QApplication::focusWidget(), visa);
  });
}

TEST_F(QuelborApp, EditAcceleratorsOnAResultFieldOnlyCopy) {
  quelborApp app;
  RunWith(app, [&] {
    QLineEdit* payment = Field(app, IDC_PAYMENT);
    ASSERT_NE(payment, nullptr);
    SetWindowText(HandleFromWidget(payment), "202.76");
    QApplication::clipboard()->setText(QStringLiteral("999"));
    payment->setFocus();
    payment->selectAll();
    QTest::keyClick(payment, Qt::Key_Delete, Qt::ShiftModifier);   // cut
    QTest::keyClick(payment, Qt::Key_Insert, Qt::ShiftModifier);   // paste
    QTest::keyClick(payment, Qt::Key_Delete, Qt::ControlModifier); // clear
    EXPECT_EQ(payment->text(), QStringLiteral("202.76"));
    payment->selectAll();
    QTest::keyClick(payment, Qt::Key_Insert, Qt::ControlModifier);  // copy
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("202.76"));
  });
}

// F10 moves to the menu bar from any control; Esc goes back to the field.
TEST_F(QuelborApp, F10OpensTheMenuBarAndEscReturns) {
  quelborApp app;
  RunWith(app, [&] {
    QMenuBar* bar = Frame(app)->menuBar();
    for (int id : {IDC_VISA, IDC_PAYMENT}) {
      SCOPED_TRACE(id);
      QLineEdit* field = Field(app, id);
      field->setFocus();
      QTest::keyClick(field, Qt::Key_F10);
      EXPECT_EQ(bar->activeAction(), bar->actions().first());
      QWidget* popup = QApplication::activePopupWidget();
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(popup, bar->actions().first()->menu());
      QTest::keyClick(popup, Qt::Key_Escape);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      QTest::keyClick(bar, Qt::Key_Escape);
      EXPECT_EQ(QApplication::focusWidget(), field);
    }
    // Shift+F10 is not the menu key.
    Field(app, IDC_VISA)->setFocus();
    QTest::keyClick(Field(app, IDC_VISA), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  });
}

// Shift+Insert is the frame's paste accelerator; it pastes as the field's
// own Ctrl+V does, cut at the field's width alike.
TEST_F(QuelborApp, PasteAcceleratorPastesAsTheFieldsOwnKeyDoes) {
  quelborApp app;
  RunWith(app, [&] {
    QLineEdit* visa = Field(app, IDC_VISA);
    visa->setFocus();
    QApplication::clipboard()->setText(QString(60, u'4'));
    QTest::keyClick(visa, Qt::Key_V, Qt::ControlModifier);
    const QString direct = visa->text();
    EXPECT_LT(direct.size(), 60);  // cut, so that the two can differ
    visa->clear();
    QTest::keyClick(visa, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(visa->text(), direct);
  });
}

TEST_F(QuelborApp, HelpAboutRunsTheBoxModallyAndLeavesTheFields) {
  quelborApp app;
  RunWith(app, [&] {
    QLineEdit* visa = Field(app, IDC_VISA);
    QLineEdit* principle = Field(app, IDC_PRINCIPLE);
    ASSERT_NE(visa, nullptr);
    ASSERT_NE(principle, nullptr);
    visa->setFocus();
    QTest::keyClicks(visa, "50");
    QTest::keyClicks(principle, "10000");
    const std::vector<std::string> before = FieldTexts(app);

    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), QStringLiteral("About The Tavrel"));
      EXPECT_EQ(box->parentWidget(), Frame(app));
      // Keys sent to the main window meanwhile go nowhere.
      QTest::keyClick(Frame(app)->windowHandle(), Qt::Key_9);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    Trigger(app, CM_HELPABOUT);
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(FieldTexts(app), before);
    EXPECT_TRUE(Frame(app)->isVisible());
    // The same key, once the box is gone, reaches the focused field.
    QTest::keyClick(Frame(app)->windowHandle(), Qt::Key_9);
    EXPECT_EQ(visa->text(), QStringLiteral("509"));
  });
}

// The texts, classes, ids and places of the box's controls.
std::vector<std::string> AboutBoxContent() {
  std::vector<std::string> content;
  QWidget* box = QApplication::activeModalWidget();
  if (box == nullptr) return content;
  content.push_back(box->windowTitle().toStdString());
  for (QWidget* control : DialogClient(box)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = control->geometry();
    content.push_back(ControlClass(control).toStdString() + " " + std::to_string(ControlId(control)) +
                      " " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                      std::to_string(r.width()) + "x" + std::to_string(r.height()) + " " +
                      WindowTextOf(control).toStdString());
  }
  return content;
}

TEST_F(QuelborApp, HelpAboutTwiceShowsTheSameBox) {
  quelborApp app;
  RunWith(app, [&] {
    std::vector<std::vector<std::string>> seen;
    for (int opening = 0; opening < 2; ++opening) {
      QTimer::singleShot(0, [&] {
        seen.push_back(AboutBoxContent());
        if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
      });
      Trigger(app, CM_HELPABOUT);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].size(), 11u);  // the caption and ten controls
    EXPECT_EQ(seen[0], seen[1]);
  });
}

// The frame shows its client whole below the menu bar: the frame's picture
// at the client's place is the client's own picture.
TEST_F(QuelborApp, FrameShowsTheDialogWholeBelowTheMenuBar) {
  quelborApp app;
  RunWith(app, [&] {
    QMainWindow* frame = Frame(app);
    QWidget* client = WidgetFromHandle(app.GetMainWindow()->GetClientWindow()->GetHandle());
    const QRect place(client->mapTo(frame, QPoint(0, 0)), client->size());
    EXPECT_GT(place.top(), frame->menuBar()->geometry().bottom());
    EXPECT_TRUE(frame->rect().contains(place));
    // The frame's picture is opaque, a child's may carry an alpha channel.
    const QImage inFrame = frame->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage alone = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(inFrame, alone);
  });
}

// The custom controls switched off again: template 1's "bordlg" class is
// missing, the framework says so, and Run ends without a window.
class TNoCustomControlsApp : public quelborApp {
 protected:
  void InitMainWindow() override {
    quelborApp::InitMainWindow();
    EnableBWCC(false);
  }
};

TEST_F(QuelborApp, RunReportsAndEndsWhenTheMainWindowCannotBeMade) {
  QString report;
  QTimer::singleShot(0, [&report] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      report = label != nullptr ? label->text() : box->windowTitle();
      box->close();
    }
  });
  TNoCustomControlsApp app;
  EXPECT_EQ(app.Run(), 1);
  EXPECT_TRUE(report.contains(QStringLiteral("bordlg"))) << report.toStdString();
  EXPECT_EQ(app.GetMainWindow(), nullptr);
}

TEST_F(QuelborApp, FileExitEndsTheProgramAtOnceWithStatusZero) {
  quelborApp app;
  const int status = RunWith(app, [&] {
    QTest::keyClicks(Field(app, IDC_VISA), "50");
    Trigger(app, CM_EXIT);
    // No question is asked: nothing modal stands in the way.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(app.GetMainWindow(), nullptr);
}

TEST_F(QuelborApp, AltF4AndCloseEndTheProgramWithStatusZero) {
  for (const bool altF4 : {true, false}) {
    SCOPED_TRACE(altF4 ? "Alt+F4" : "Close");
    quelborApp app;
    const int status = RunWith(app, [&] {
      QLineEdit* visa = Field(app, IDC_VISA);
      visa->setFocus();
      QTest::keyClicks(visa, "50");
      if (altF4)
        QTest::keyClick(visa, Qt::Key_F4, Qt::AltModifier);
      else
        Frame(app)->close();
    });
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
