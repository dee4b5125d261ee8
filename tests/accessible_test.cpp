// What assistive technology sees of the dialogs, walked through the toolkit's
// accessibility interfaces: names, roles, states and label relations of
// every control of templates 1 and 22000, the menu items and a warning box.
#include "accessible_p.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <string>

#include "controls_p.h"
#include "dialogclient_p.h"
#include "dialog.h"
#include "framewindow.h"
#include "handles_p.h"
#include "modal_watcher.h"
#include "quelbor_version.h"
#include "windowtext_p.h"

namespace {

using quelbor_test::ModalWatcher;

// As the desktop's bridge does: every event asks for its object's interface
// at once, even while a control is still being made.
void ResolveEveryEvent(QAccessibleEvent* event) { event->accessibleInterface(); }

// Prepares the process once for the whole suite. Accessibility stays active from the first test to
// the last, so event handling also runs while the dialogs are created and closed, not just when a
// test queries an interface.
class Accessibility : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quelbor_test::StartWindowSystem();
    // The handler goes in before accessibility is activated, so events sent once it is active
    // reach it.
    QAccessible::installUpdateHandler(ResolveEveryEvent);
    QAccessible::setActive(true);
  }
  static void TearDownTestSuite() {
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(nullptr);
  }
  // Set for each test rather than once, so no test depends on the state an earlier one left.
  void SetUp() override { EnableCustomControls(true); }
};

std::string Name(QAccessibleInterface* iface) { return iface->text(QAccessible::Name).toStdString(); }

// The name of what labels iface, or "" when nothing does.
std::string LabelledBy(QAccessibleInterface* iface) {
  // The flag says what the other object is to the one asked: Label yields the objects that label
  // iface, Labelled those that iface labels. Each entry pairs an interface with its relation, and
  // the first label alone is used.
  const auto labels = iface->relations(QAccessible::Label);
  return labels.isEmpty() ? std::string() : Name(labels.first().first);
}

// Asks the same question from the label's end. Interfaces are compared by pointer, which works
// because the toolkit caches one interface for each object.
bool Labels(QAccessibleInterface* label, QAccessibleInterface* control) {
  for (const auto& [other, relation] : label->relations(QAccessible::Labelled)) {
    if (other == control && relation == QAccessible::Labelled) return true;
  }
  return false;
}

// What one control must show. editable and readOnly are separate because a static or a button is
// neither, while an input is editable and a result is readOnly.
struct Row {
  QAccessible::Role role;
  std::string name;
  std::string label;  // the name of the static that labels it
  bool editable;
  bool readOnly;
};

// The controls of a dialog client, in template order, against rows.
void ExpectControls(QAccessibleInterface* client, const Row* rows, int count) {
  ASSERT_EQ(client->childCount(), count);
  for (int i = 0; i < count; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE("control " + std::to_string(i + 1) + " " + row.name);
    QAccessibleInterface* control = client->child(i);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), row.role);
    EXPECT_EQ(Name(control), row.name);
    EXPECT_EQ(LabelledBy(control), row.label);
    EXPECT_EQ(control->state().editable, row.editable);
    EXPECT_EQ(control->state().readOnly, row.readOnly);
    if (!row.label.empty()) {
      EXPECT_TRUE(Labels(control->relations(QAccessible::Label).first().first, control))
          << "the label does not name this control among those it labels";
    }
    // A read-only edit still exposes its text for reading, but must offer no interface for
    // changing it.
    if (row.role == QAccessible::EditableText) {
      ASSERT_NE(control->textInterface(), nullptr);
      EXPECT_EQ(control->editableTextInterface() != nullptr, row.editable);
    }
  }
}

const QAccessible::Role kEdit = QAccessible::EditableText;
const QAccessible::Role kStatic = QAccessible::StaticText;
const QAccessible::Role kGroup = QAccessible::Grouping;
const QAccessible::Role kButton = QAccessible::Button;

// Rows follow template 1 item for item, so an item added, moved or renamed there changes this
// table too. The template text "VISA:  " shows how names are derived: the static loses its
// trailing blanks and is "VISA:", and the edit beside it loses the colon as well and is "VISA".
// Statics with equal texts stay unnumbered; the number goes to the edit. A frame has no text and
// takes the name of its heading.
TEST_F(Accessibility, AnalysisDialogControlsAreNamedByTheirLabels) {
  const Row rows[] = {
    // Role    Name                  Labelled by        Editable ReadOnly
    {kEdit,    "VISA",               "VISA:",           true,  false},
    {kEdit,    "MASTERCARD",         "MASTERCARD:",     true,  false},
    {kEdit,    "CAR PAYMENT",        "CAR PAYMENT:",    true,  false},
    {kEdit,    "STORE CREDIT 1",     "STORE CREDIT:",   true,  false},  // one text, three lines:
    {kEdit,    "STORE CREDIT 2",     "STORE CREDIT:",   true,  false},  // numbered as they are read
    {kEdit,    "STORE CREDIT 3",     "STORE CREDIT:",   true,  false},
    {kEdit,    "STUDENT LOANS",      "STUDENT LOANS:",  true,  false},
    {kEdit,    "CHILD CARE",         "CHILD CARE:",     true,  false},
    {kEdit,    "OTHER",              "OTHER:",          true,  false},
    {kEdit,    "Total",              "Total:",          false, true},
    {kEdit,    "Principle",          "Principle:",      true,  false},
    {kEdit,    "Interest",           "Interest:",       true,  false},
    {kEdit,    "Term",               "Term:",           true,  false},
    {kEdit,    "Payment",            "Payment:",        false, true},
    {kEdit,    "Income",             "Income:",         true,  false},
    {kButton,  "Calculate",          "",                false, false},
    {kButton,  "Clear",              "",                false, false},
    {kStatic,  "Minimum Payment Due Monthly", "",       false, false},
    {kStatic,  "VISA:",              "",                false, false},
    {kStatic,  "MASTERCARD:",        "",                false, false},
    {kStatic,  "CAR PAYMENT:",       "",                false, false},
    {kStatic,  "STORE CREDIT:",      "",                false, false},
    {kStatic,  "STORE CREDIT:",      "",                false, false},
    {kStatic,  "STORE CREDIT:",      "",                false, false},
    {kStatic,  "STUDENT LOANS:",     "",                false, false},
    {kStatic,  "CHILD CARE:",        "",                false, false},
    {kStatic,  "OTHER:",             "",                false, false},
    {kGroup,   "Minimum Payment Due Monthly", "Minimum Payment Due Monthly", false, false},
    {kStatic,  "Estimated Monthly Payment", "",         false, false},
    {kStatic,  "Principle:",         "",                false, false},
    {kStatic,  "Interest:",          "",                false, false},
    {kStatic,  "Term:",              "",                false, false},
    {kStatic,  "Payment:",           "",                false, false},
    {kGroup,   "Estimated Monthly Payment", "Estimated Monthly Payment", false, false},
    {kStatic,  "Total:",             "",                false, false},
    {kStatic,  "Estimated Pretaxed Monthly Income", "", false, false},
    {kStatic,  "Income:",            "",                false, false},
    {kGroup,   "Estimated Pretaxed Monthly Income", "Estimated Pretaxed Monthly Income", false, false},
    {kEdit,    "Verdict",            "",                false, true},   // no label: the template names it
  };
  TDialog dialog(nullptr, 1);
  ASSERT_TRUE(dialog.Create());
  QWidget* window = WidgetFromHandle(dialog.GetHandle());
  window->show();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
  EXPECT_EQ(iface->role(), QAccessible::Dialog);
  EXPECT_EQ(Name(iface), "The Tavrel 1.0");
  QAccessibleInterface* client = QAccessible::queryAccessibleInterface(DialogClient(window));
  ASSERT_EQ(client->parent(), iface);
  ExpectControls(client, rows, static_cast<int>(std::size(rows)));
  // Children 15 and 16 are Calculate and Clear, after the fifteen edits; the default state comes
  // from the BS_DEFPUSHBUTTON style of the first.
  QAccessibleInterface* calculate = client->child(15);
  EXPECT_TRUE(calculate->state().defaultButton);
  EXPECT_TRUE(calculate->state().focusable);
  EXPECT_FALSE(client->child(16)->state().defaultButton);
}

// The literals pin the version macros: "Tavrel 1.0" holds while QUELBOR_VERSION_TEXT is "1.0", and
// the caption "About The Tavrel" while QUELBOR_DISPLAY_NAME is "The Tavrel". A change of either
// macro needs this test changed.
TEST_F(Accessibility, AboutBoxIsNamedByItsCaptionAndItsButtonIsOk) {
  const std::string slogan = std::string("\"") + QUELBOR_SLOGAN + "\"";
  const Row rows[] = {
    // Role    Name                  Labelled by        Editable ReadOnly
    {kStatic,  "Tavrel 1.0",         "",                false, false},
    {kStatic,  "Written by:",        "",                false, false},
    {kStatic,  QUELBOR_COMPANY_NAME, "",                false, false},
    {kStatic,  std::string(QUELBOR_COMPANY_ADDRESS) + "\n" + QUELBOR_COMPANY_TELEPHONE, "", false, false},
    {kGroup,   "Tavrel 1.0",         "Tavrel 1.0",      false, false},  // headed by line 1
    {kButton,  "OK",                 "",                false, false},  // the OK face, not "Button"
    {kStatic,  slogan,               "",                false, false},
    {kStatic,  "",                   "",                false, false},  // the verse, checked below
    {kGroup,   slogan,               slogan,            false, false},
    {kGroup,   "",                   "",                false, false},  // no caption, no heading
  };
  // Proves that the checks ran: without it a callback that never fired would leave the test
  // passing.
  bool ran = false;
  // Execute blocks until the box closes, so the checks are queued first and run from inside its
  // modal loop, which their last step ends by closing the box. The captures by reference stay
  // valid because the locals outlive Execute.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    ran = true;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    EXPECT_EQ(iface->role(), QAccessible::Dialog);
    EXPECT_EQ(Name(iface), "About The Tavrel");
    EXPECT_TRUE(iface->state().modal);
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(DialogClient(box));
    Row expected[std::size(rows)];
    std::copy(std::begin(rows), std::end(rows), expected);
    // Child 7 is the verse. Its expected name is read from the widget, so the row checks that the
    // accessible name equals the window text, and the search for the reference shows that this
    // text is the verse. Indexing children() relies on the client's child objects being in
    // template order.
    expected[7].name = WindowTextOf(static_cast<QWidget*>(DialogClient(box)->children()[7])).toStdString();
    EXPECT_NE(expected[7].name.find("John 3:16"), std::string::npos);
    ExpectControls(client, expected, static_cast<int>(std::size(expected)));
    EXPECT_TRUE(client->child(5)->state().focusable);
    box->close();
  });
  TDialog about(nullptr, 22000);
  about.Execute();
  EXPECT_TRUE(ran);
}

// The naming rule on templates of its own: what counts as the label that
// precedes a control.
const DWORD kInput = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_RIGHT;
// The edits come before the statics, so labels have to be found by position, not by table order.
// Control 203 has two statics to its left at Y 25: one ends at 5 + 50 = 55, the other at 110 + 45
// = 155, which is nearer to X 160. "Above:" covers Y 52 to 60 and control 205 starts at Y 60, so
// they touch but share no line.
const DLGITEM kRuleItems[] = {
  // Class    Id   X    Y   Cx  Cy  Style   Text
  { "EDIT",   201, 60,  10, 40, 10, kInput, "" },
  { "EDIT",   202, 60,  25, 40, 10, kInput, "" },
  { "EDIT",   203, 160, 25, 40, 10, kInput, "" },
  { "EDIT",   204, 60,  40, 40, 10, kInput, "" },
  { "EDIT",   205, 60,  60, 40, 10, kInput, "" },
  { "STATIC", 0xFFFF, 5,   10, 50, 8,  kLabel, "&Amount:  " },
  { "STATIC", 0xFFFF, 5,   25, 50, 8,  kLabel, "Rate:" },
  { "STATIC", 0xFFFF, 5,   40, 50, 8,  kLabel, "R&&D" },
  { "STATIC", 0xFFFF, 110, 25, 45, 8,  kLabel, "Rate:" },
  { "STATIC", 0xFFFF, 5,   52, 50, 8,  kLabel, "Above:" },
};
const DLGTEMPLATE kRuleDialog = {
  40, WS_CHILD | WS_VISIBLE | WS_CAPTION, 0, 0, 220, 100, nullptr, "Rules", 8, "Arial",
  kRuleItems, static_cast<int>(std::size(kRuleItems)),
};
const DLGTEMPLATE* const kDialogs[] = {&kRuleDialog};
const RESOURCESCRIPT kScript = {kDialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

TEST_F(Accessibility, LabelIsTheStaticJustBeforeTheControlOnItsLine) {
  struct Case {
    int id;
    const char* name;
  };
  const Case cases[] = {
    {201, "Amount"},   // mnemonic, colon and trailing blanks go
    {202, "Rate 1"},   // two "Rate:" labels: numbered left to right on one line
    {203, "Rate 2"},   // the nearest static to its left, past another edit's label
    {204, "R&D"},      // "&&" is an ampersand
    {205, ""},         // a static above it is not on its line
  };
  // Declared before the dialog, so it is destroyed after it; the dialog takes template 40 from
  // this module's script.
  TModule module("quelbor-test", kScript);
  TDialog dialog(nullptr, 40, &module);
  ASSERT_TRUE(dialog.Create());
  QWidget* window = WidgetFromHandle(dialog.GetHandle());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(FindControl(window, c.id));
    EXPECT_EQ(Name(control), c.name);
    // A control here has a label exactly when it has a name; 205 must have neither.
    EXPECT_EQ(LabelledBy(control).empty(), *c.name == '\0');
  }
}

// The text "E&xit\tAlt+F4" of menu 100 is split at the tab: the part before it, less the
// ampersand, is the name "Exit", and the part after it is the shortcut. "&About..." has no tab, so
// its shortcut is empty.
TEST_F(Accessibility, MenuItemsAreNamedWithoutTheirKeyHintWhichIsTheirShortcut) {
  TFrameWindow frame(nullptr, "The Tavrel", new TDialog(nullptr, 1), true);
  frame.AssignMenu(100);
  ASSERT_TRUE(frame.Create());
  // static_cast checks nothing at run time; it holds only while a frame window's widget is a
  // QMainWindow.
  auto* window = static_cast<QMainWindow*>(WidgetFromHandle(frame.GetHandle()));
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->menuBar());
  ASSERT_EQ(bar->childCount(), 2);
  struct Case {
    int popup;
    const char* popupName;
    const char* name;
    const char* shortcut;
  };
  const Case cases[] = {
    {0, "File", "Exit", "Alt+F4"},
    {1, "Help", "About...", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* popupItem = bar->child(c.popup);
    EXPECT_EQ(Name(popupItem), c.popupName);
    ASSERT_EQ(popupItem->childCount(), 1);
    QAccessibleInterface* menu = popupItem->child(0);
    ASSERT_EQ(menu->childCount(), 1);
    QAccessibleInterface* item = menu->child(0);
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(Name(item), c.name);
    EXPECT_EQ(item->text(QAccessible::Accelerator).toStdString(), c.shortcut);
    EXPECT_EQ(item->parent(), menu);
    EXPECT_EQ(menu->indexOfChild(item), 0);
    QAccessibleActionInterface* action = item->actionInterface();
    ASSERT_NE(action, nullptr);
    // Joined so that no binding gives "", as "About..." expects, and a second, unexpected binding
    // would make the comparison fail.
    const QStringList keys = action->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(keys.join(u';').toStdString(), c.shortcut);
  }
}

// The box is named by its caption, not by its message. role, name and button start with values the
// checks reject, so a callback that never ran fails the test.
TEST_F(Accessibility, WarningBoxIsAnAlertWithItsTextAndOk) {
  QAccessible::Role role = QAccessible::NoRole;
  std::string name;
  std::string button;
  // MessageBox blocks, so the watcher must exist before the call; it copies what it sees into
  // locals, which are checked once the call has returned.
  ModalWatcher watcher([&](const quelbor_test::SeenBox&) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(QApplication::activeModalWidget());
    role = box->role();
    name = Name(box);
    // A std::function, because a lambda held in an auto variable cannot name itself to recurse. It
    // visits the tree depth first and keeps the last button found.
    std::function<void(QAccessibleInterface*)> findButton = [&](QAccessibleInterface* node) {
      for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->role() == QAccessible::Button) button = Name(node->child(i));
        findButton(node->child(i));
      }
    };
    findButton(box);
  });
  MessageBox(nullptr, "Income has been set to 1, because you have left it blank!", "ERROR",
             MB_OK | MB_ICONASTERISK);
  EXPECT_EQ(role, QAccessible::AlertMessage);
  EXPECT_EQ(name, "ERROR");
  EXPECT_EQ(button, "OK");
}

}  // namespace
