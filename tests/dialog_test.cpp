// The platform stand-in beneath the dialogs: window text, dialog units, the
// custom controls' switch, response tables and the command route, modal runs
// and transfer buffers, on templates of the test's own module.
#include "dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "controls_p.h"
#include "dialogclient_p.h"
#include "dialogunits_p.h"
#include "edit.h"
#include "fonts_p.h"
#include "framework.h"
#include "handles_p.h"
#include "modal_watcher.h"

namespace {

using quelbor_test::ModalWatcher;

// Has no read-only or disabled bit, so the tests can type into these edits and give them the
// focus.
const DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;

// Only standard classes appear here, which is why a dialog on this template must still open after
// the custom controls are switched off. The ids 201 and 202 are the ones the TEdit objects attach
// to; 999 is deliberately absent.
const DLGITEM kChildItems[] = {
  // Class    Id   X   Y   Cx  Cy  Style  Text
  { "EDIT",   201, 10, 10, 60, 10, kEdit, "" },
  { "EDIT",   202, 10, 25, 60, 10, kEdit, "" },
  { "STATIC", 203, 10, 40, 60, 8,  WS_CHILD | WS_VISIBLE, "plain" },
};
// The trailing 3 is the row count of kChildItems and must be changed together with it. The same
// holds for the counts in the templates below.
const DLGTEMPLATE kPlainChild = {
  10, WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, nullptr, "", 8, "Arial",
  kChildItems, 3,
};

// The button's id 1 is also IDOK, so a click on it ends the run with that result. No row carries a
// cancel id, yet Esc and closing the window must still give IDCANCEL.
const DLGITEM kBoxItems[] = {
  { "EDIT",   301, 10, 10, 60, 10, kEdit, "" },
  { "BorBtn", 1,   10, 25, 37, 25, WS_CHILD | WS_VISIBLE | WS_TABSTOP, "Button" },
};
// Names the custom class "bordlg" for the window itself, so with custom controls off creation must
// already fail on the dialog and not on its BorBtn.
const DLGTEMPLATE kModalBox = {
  20, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 10, 10, 100, 60, "bordlg", "Box", 8, "Arial",
  kBoxItems, 2,
};

const DLGITEM kCustomItem[] = {
  { "BorStatic", 0xFFFF, 0, 0, 50, 8, WS_CHILD | WS_VISIBLE, "custom" },
};
// The window class is null here, unlike in kModalBox, so the BorStatic row is the only thing that
// can fail.
const DLGTEMPLATE kCustomInPlain = {
  30, WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, nullptr, "", 8, "Arial", kCustomItem, 1,
};

// Tests pick a template by its leading number (10, 20 or 30). A new template must be added here
// and counted in kScript to be found.
const DLGTEMPLATE* const kDialogs[] = {&kPlainChild, &kModalBox, &kCustomInPlain};
const RESOURCESCRIPT kScript = {kDialogs, 3, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

// Each test gets a fresh fixture and module, but the custom controls' switch, the event log and
// the command route's end are global, so they are set or reset around each test.
class PlatformTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { quelbor_test::StartWindowSystem(); }
  void SetUp() override {
    EnableCustomControls(true);
    quelbor_test::Events().clear();
  }
  // The route's end may point at an application object local to a test body. Clearing it keeps a
  // later test from routing a command to a destroyed object.
  void TearDown() override { SetCommandRouteEnd(nullptr); }

  TModule module{"quelbor-test", kScript};
};

// Reads window text as a string. The buffer is prefilled with '#' so that text left without its
// zero would show, and it holds at least one byte so that data() is usable even for a count of 0.
std::string Text(HWND window, int count = 256) {
  std::string buffer(static_cast<size_t>(std::max(count, 1)), '#');
  GetWindowText(window, buffer.data(), count);
  return buffer.c_str();
}

TEST_F(PlatformTest, GetWindowTextCopiesAtMostCountLessOneAndAZero) {
  QLineEdit edit;
  HWND handle = HandleFromWidget(&edit);
  ASSERT_TRUE(SetWindowText(handle, "123456789012"));
  struct Case {
    int count;
    int returned;
    const char* text;
  };
  const Case cases[] = {
    {10, 9, "123456789"},   // the calculation's read: nine characters
    {13, 12, "123456789012"},
    {100, 12, "123456789012"},
    {1, 0, ""},             // room for the zero only
  };
  // For a count of 10 the text takes bytes 0 to 8, the zero byte 9, and byte 10 must still be '#'.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetWindowText(handle, buffer, c.count), c.returned);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.returned + 1], '#');  // nothing written past the zero
  }
  // With a count of 0 there is no room even for the zero, so a single char is enough to catch a
  // stray write.
  char untouched = '#';
  EXPECT_EQ(GetWindowText(handle, &untouched, 0), 0);
  EXPECT_EQ(untouched, '#');
}

TEST_F(PlatformTest, WindowTextIsLatin1AndEverythingElseOneHighByte) {
  QLineEdit edit;
  HWND handle = HandleFromWidget(&edit);
  struct Case {
    const char16_t* shown;
    const char* read;
  };
  // The split literals matter: a hex escape swallows every hex digit after it, so "\xBF1" would be
  // read as one oversized character.
  const Case cases[] = {
    {u"caf\u00E9 \u00A3", "caf\xE9 \xA3"},   // Latin-1 passes through as its own byte
    {u"5\u20AC", "5\xBF"},                   // euro sign, outside Latin-1
    {u"\U0001F600x", "\xBF" "x"},            // a surrogate pair is one character
    {u"\u22121", "\xBF" "1"},                // minus sign
  };
  for (const Case& c : cases) {
    edit.setText(QString::fromUtf16(c.shown));
    EXPECT_EQ(Text(handle), c.read);
  }
  // The opposite direction: each byte above 0x7F must become the Latin-1 character of the same
  // value, not be decoded as UTF-8.
  ASSERT_TRUE(SetWindowText(handle, "\xE9t\xE9"));
  EXPECT_EQ(edit.text(), QString::fromUtf16(u"\u00E9t\u00E9"));
}

TEST_F(PlatformTest, HandleOfADeletedWindowIsUnknown) {
  auto* edit = new QLineEdit;
  HWND handle = HandleFromWidget(edit);
  delete edit;
  // The handle value outlives its widget, so the lookup must answer null instead of a dangling
  // pointer, and the text calls must fail quietly.
  EXPECT_EQ(WidgetFromHandle(handle), nullptr);
  EXPECT_EQ(Text(handle), "");
  EXPECT_FALSE(SetWindowText(handle, "x"));
}

TEST_F(PlatformTest, TemplateFontIsArialOrItsMetricTwin) {
  const QFont font = TemplateFont(8, "Arial");
  EXPECT_EQ(font.pixelSize(), 11);
  // QFontInfo reports the font actually found; QFont::family() would only repeat the requested
  // name and hide a wrong substitute.
  const QString family = QFontInfo(font).family();
  EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family.toStdString();
  const DialogBaseUnits units = BaseUnitsOf(font);
  const QFontMetrics metrics(font);
  // The vertical unit is ascent plus descent, without leading; counting leading would stretch each
  // dialog's height.
  EXPECT_EQ(units.y, metrics.ascent() + metrics.descent());
  EXPECT_GE(units.x, 5);
  EXPECT_LE(units.x, 7);
}

TEST_F(PlatformTest, DialogUnitsRoundHalfAwayFromZero) {
  // 5 * 6 / 4 = 7.5 -> 8; 303 * 6 / 4 = 454.5 -> 455; 36 * 12 / 8 = 54 exactly.
  EXPECT_EQ(DialogUnitsToPixels({6, 12}, 5, 36, 303, 192), QRect(8, 54, 455, 288));
  // 1 * 6 / 4 = 1.5 -> 2, 1 * 13 / 8 = 1.625 -> 2, 2 * 6 / 4 = 3, 3 * 13 / 8 = 4.875 -> 5.
  // Truncation would give 1, 1, 3, 4.
  EXPECT_EQ(DialogUnitsToPixels({6, 13}, 1, 1, 2, 3), QRect(2, 2, 3, 5));
}

TEST_F(PlatformTest, TemplateNamingAnUnavailableClassFailsAndIsReported) {
  struct Case {
    int resId;
    const char* named;
  };
  const Case cases[] = {
    {20, "\"bordlg\""},     // the dialog class itself
    {30, "\"BorStatic\""},  // a control in a plain dialog
  };
  EnableCustomControls(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resId);
    // A new watcher for each case, so that the count of one box below covers this failure alone.
    ModalWatcher watcher;
    TDialog dialog(nullptr, c.resId, &module);
    EXPECT_FALSE(dialog.Create());
    EXPECT_EQ(dialog.GetHandle(), nullptr);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].caption, "quelbor");  // the application module's name
    EXPECT_NE(watcher.Boxes()[0].text.find(c.named), std::string::npos) << watcher.Boxes()[0].text;
    EXPECT_EQ(watcher.Boxes()[0].icon, QMessageBox::Critical);
  }
  // Without the custom classes a template of standard classes still works.
  ModalWatcher watcher;
  TDialog plain(nullptr, 10, &module);
  EXPECT_TRUE(plain.Create());
  EXPECT_TRUE(watcher.Boxes().empty());
}

TEST_F(PlatformTest, MissingTemplateIsReportedAndExecuteGivesMinusOne) {
  ModalWatcher watcher;
  TDialog dialog(nullptr, 99, &module);
  // -1 differs from both IDOK and IDCANCEL, so a caller can tell a dialog that never ran from one
  // that was closed.
  EXPECT_EQ(dialog.Execute(), -1);
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_NE(watcher.Boxes()[0].text.find("99"), std::string::npos);
}

TEST_F(PlatformTest, TransferBufferFillsEditsInCreationOrder) {
  TDialog dialog(nullptr, 10, &module);
  // Created out of template order: the buffer follows the objects.
  auto* second = new TEdit(&dialog, 202, 5);
  // With lengths 5 and 4 the buffer splits into "abcdE" for 202 and "fghi" for 201. The last byte
  // of each field is the zero's place, hence "abcd" and "fgh".
  auto* first = new TEdit(&dialog, 201, 4);
  char buffer[9];
  std::memcpy(buffer, "abcdEfghi", 9);  // 5 bytes for 202 with no zero in them, then 4 for 201
  // The buffer must be set before Create, because the edits are filled while the dialog is being
  // created.
  dialog.SetTransferBuffer(buffer);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(Text(second->GetHandle()), "abcd");  // at most textLen - 1 characters
  EXPECT_EQ(Text(first->GetHandle()), "fgh");
  EXPECT_EQ(dynamic_cast<QLineEdit*>(WidgetFromHandle(second->GetHandle()))->maxLength(), 4);
}

TEST_F(PlatformTest, EditForAMissingControlFailsTheDialog) {
  ModalWatcher watcher;
  TDialog dialog(nullptr, 10, &module);
  // The template has no control 999, so this object has nothing to attach to; the whole dialog
  // must fail and not stay open without it.
  new TEdit(&dialog, 999, 10);
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(dialog.GetHandle(), nullptr);
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_NE(watcher.Boxes()[0].text.find("999"), std::string::npos);
}

// A dialog and an application each answering one command of their own.
std::vector<std::string> handled;

class TProbeDlg : public TDialog {
 public:
  TProbeDlg(TModule* module) : TDialog(nullptr, 10, module) {}
  bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr) override;
  void OnProbe() { handled.push_back("dialog 500"); }

 private:
  static const TResponseTableEntry<TProbeDlg> ResponseTable[];
};
const TResponseTableEntry<TProbeDlg> TProbeDlg::ResponseTable[] = {
  // Id   Notify  Handler
  { 500,  0,      &TProbeDlg::OnProbe },
};

bool TProbeDlg::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  // The class's own rows are tried first and the base class only when none matches, so a derived
  // row overrides an inherited one.
  return SearchResponseTable(ResponseTable, this, eventInfo, equal) || TDialog::Find(eventInfo, equal);
}

class TProbeApp : public TEventHandler {
 public:
  bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr) override;
  void OnAppCommand() { handled.push_back("application 600"); }

 private:
  static const TResponseTableEntry<TProbeApp> ResponseTable[];
};
const TResponseTableEntry<TProbeApp> TProbeApp::ResponseTable[] = {
  // Id   Notify  Handler
  { 600,  0,      &TProbeApp::OnAppCommand },
};

bool TProbeApp::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  return SearchResponseTable(ResponseTable, this, eventInfo, equal) || TEventHandler::Find(eventInfo, equal);
}

TEST_F(PlatformTest, CommandTravelsFromTheFocusedEditThroughItsDialogToTheApplication) {
  handled.clear();
  TProbeApp application;
  SetCommandRouteEnd(&application);
  TProbeDlg dialog(&module);
  auto* edit = new TEdit(&dialog, 201);
  ASSERT_TRUE(dialog.Create());
  QWidget* window = WidgetFromHandle(dialog.GetHandle());
  window->activateWindow();
  // Focus only takes effect in an active window, and the null first argument of RouteCommand makes
  // the route start from the focused window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  WidgetFromHandle(edit->GetHandle())->setFocus();
  ASSERT_EQ(GetFocusWindow(), edit);

  EXPECT_TRUE(RouteCommand(nullptr, 500));   // the edit has no row, its dialog has
  EXPECT_TRUE(RouteCommand(nullptr, 600));   // nobody in the chain: the application
  EXPECT_FALSE(RouteCommand(nullptr, 700));  // nobody at all
  EXPECT_FALSE(RouteCommand(nullptr, 500, 1));  // another notification code is another command
  EXPECT_EQ(handled, (std::vector<std::string>{"dialog 500", "application 600"}));
}

// Runs act on the modal box as soon as it is up.
void WhenModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || !box->isVisible()) return;
    // Stopped before acting, since the action may run the event loop and would otherwise be called
    // again. The timer is deleted later because this code runs inside its own signal.
    poll->stop();
    poll->deleteLater();
    act(box);
  });
  poll->start(5);
}

TEST_F(PlatformTest, ExecuteRunsModallyOverTheOwnerUntilClosed) {
  TDialog owner(nullptr, 10, &module);
  ASSERT_TRUE(owner.Create());
  QWidget* ownerWindow = WidgetFromHandle(owner.GetHandle());

  struct Case {
    const char* how;
    std::function<void(QWidget*)> close;
    int result;
  };
  const Case cases[] = {
    {"OK button", [](QWidget* box) { QTest::mouseClick(FindControl(box, 1), Qt::LeftButton); }, IDOK},
    {"Enter in the edit, no default button",
     [](QWidget* box) { QTest::keyClick(FindControl(box, 301), Qt::Key_Return); }, IDOK},
    {"Esc", [](QWidget* box) { QTest::keyClick(FindControl(box, 301), Qt::Key_Escape); }, IDCANCEL},
    {"Close", [](QWidget* box) { box->close(); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TDialog box(&owner, 20, &module);
    bool blockedOwner = false;
    std::string caption;
    WhenModal([&](QWidget* modal) {
      // Parent and modality can only be read while the box is up. window() is used because the
      // box's parent is the top-level window, which need not be the owner's own widget.
      blockedOwner = modal->parentWidget() == ownerWindow->window() &&
                     modal->windowModality() != Qt::NonModal;
      caption = Text(HandleFromWidget(modal));
      c.close(modal);
    });
    EXPECT_EQ(box.Execute(), c.result);
    EXPECT_TRUE(blockedOwner);
    EXPECT_EQ(caption, "Box");
    // After the run neither the handle nor a modal widget may remain, or the next case's poll
    // could act on the old box.
    EXPECT_EQ(box.GetHandle(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(PlatformTest, OkButtonOfTheControlLibraryShowsItsOwnFace) {
  TDialog box(nullptr, 20, &module);
  QImage face;
  std::string text;
  WhenModal([&](QWidget* modal) {
    QWidget* ok = FindControl(modal, 1);
    text = Text(HandleFromWidget(ok));
    // The picture must be taken before Esc, which ends the run and takes the button with it.
    face = ok->grab().toImage();
    QTest::keyClick(ok, Qt::Key_Escape);
  });
  box.Execute();
  EXPECT_EQ(text, "Button");  // the template's text stays the window text
  int green = 0;
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      const QColor pixel = face.pixelColor(x, y);
      // Counts clearly green pixels: (0, 128, 0) passes, while a grey (128, 128, 128) fails on red
      // and blue, so the button's face and shading do not count.
      if (pixel.green() > 90 && pixel.red() < 60 && pixel.blue() < 60) ++green;
    }
  }
  EXPECT_GT(green, 10) << "no check mark drawn";
}

}  // namespace
