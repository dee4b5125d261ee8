// The analysis dialog built from template 1, driven through real input events
// on the offscreen platform.
#include "tmaindlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <string>

#include "controlmark_p.h"
#include "controls_p.h"
#include "decimaltext.h"
#include "dialogclient_p.h"
#include "dialogunits_p.h"
#include "editcontrol_p.h"
#include "fonts_p.h"
#include "framework.h"
#include "handles_p.h"
#include "modal_watcher.h"
#include "module.h"

namespace {

using quelbor_test::Events;
using quelbor_test::ModalWatcher;

std::string Text(QWidget* control) {
  char buffer[300];
  GetWindowText(HandleFromWidget(control), buffer, sizeof buffer);
  return buffer;
}

class TMainDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { quelbor_test::StartWindowSystem(); }

  void SetUp() override {
    Events().clear();
    std::memset(&TMainDlgData, 0, sizeof TMainDlgData);
    EnableCustomControls(true);
    dialog = new TMainDlg(nullptr, 1);
    ASSERT_TRUE(dialog->Create());
    window = WidgetFromHandle(dialog->GetHandle());
    ASSERT_NE(window, nullptr);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  void TearDown() override { delete dialog; }

  QLineEdit* Edit(int id) { return dynamic_cast<QLineEdit*>(FindControl(window, id)); }
  QPushButton* Button(int id) { return dynamic_cast<QPushButton*>(FindControl(window, id)); }

  // A click into the field, then one key press per character; keys beyond
  // ASCII arrive with their text only, as from a keyboard layout that has them.
  void Type(int id, const QString& text) {
    QLineEdit* edit = Edit(id);
    QTest::mouseClick(edit, Qt::LeftButton);
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(edit, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }

  void TypeAll(std::initializer_list<std::pair<int, const char*>> inputs) {
    for (const auto& [id, text] : inputs) Type(id, text);
  }

  // The first worked example: 250, 202.76, affordable.
  void TypeFirstExample() {
    TypeAll({{IDC_VISA, "50"}, {IDC_CAR, "200"}, {IDC_PRINCIPLE, "10000"},
             {IDC_INTEREST, "8"}, {IDC_TERM, "5"}, {IDC_INCOME, "3000"}});
  }

  void ExpectEveryFieldEmpty();

  // The three results as the window system gives them.
  std::string Total() { return Text(Edit(IDC_TOTAL)); }
  std::string Payment() { return Text(Edit(IDC_PAYMENT)); }
  std::string Verdict() { return Text(Edit(IDC_SOLUTION)); }

  TMainDlg* dialog = nullptr;
  QWidget* window = nullptr;
};

// Each control as template 1 describes it, in its order: class, id, text,
// rectangle, tab stop, read-only and centred edits; every edit takes the
// dialog's text limit less the terminating zero, which its transfer field holds.
TEST_F(TMainDlgTest, ControlsFollowTemplateOne) {
  const DLGTEMPLATE* tmpl = GetApplicationModule()->FindDialog(1);
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(Text(window), tmpl->Caption);
  const DialogBaseUnits units = BaseUnitsOf(TemplateFont(tmpl->PointSize, tmpl->FaceName));
  QWidget* client = DialogClient(window);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->size(), DialogUnitsToPixels(units, 0, 0, tmpl->Cx, tmpl->Cy).size());
  const QObjectList children = client->children();
  ASSERT_EQ(children.size(), tmpl->ItemCount);
  for (int i = 0; i < tmpl->ItemCount; ++i) {
    const DLGITEM& item = tmpl->Items[i];
    SCOPED_TRACE("item " + std::to_string(i + 1));
    auto* control = dynamic_cast<QWidget*>(children[i]);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ControlClass(control).toStdString(), item.ClassName);
    EXPECT_EQ(ControlId(control), item.Id);
    EXPECT_EQ(Text(control), item.Text);
    EXPECT_EQ(control->geometry(), DialogUnitsToPixels(units, item.X, item.Y, item.Cx, item.Cy));
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ((control->focusPolicy() & Qt::TabFocus) != 0, (item.Style & WS_TABSTOP) != 0);
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) {
      EXPECT_EQ(edit->isReadOnly(), (item.Style & ES_READONLY) != 0);
      EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask,
                (item.Style & ES_CENTER) != 0 ? Qt::AlignHCenter : Qt::AlignLeft);
      EXPECT_EQ(edit->maxLength() + 1, static_cast<int>(sizeof TMainDlgData.MyVisa));
    }
  }
  EXPECT_TRUE(Button(CM_CALCULATE)->isDefault());
  EXPECT_FALSE(Button(CM_CLEAR)->isDefault());
}

// Blank columns left and right of a control's text as drawn: the first and
// the last column holding a black pixel.
std::pair<int, int> TextMargins(QWidget* client, QWidget* control) {
  const QImage picture = client->grab(control->geometry()).toImage();
  int first = picture.width();
  int last = -1;
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 0; y < picture.height(); ++y) {
      if (qGray(picture.pixel(x, y)) >= 64) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return {first, picture.width() - 1 - last};
}

TEST_F(TMainDlgTest, StaticsAlignAsTheirStylesSay) {
  QWidget* client = DialogClient(window);
  const QObjectList items = client->children();
  auto item = [&](int number) { return static_cast<QWidget*>(items[number - 1]); };
  const int blanks = item(19)->fontMetrics().horizontalAdvance(QStringLiteral("  "));
  // SS_RIGHT counts the trailing blanks: "VISA:  " ends two blanks short.
  const auto [visaLeft, visaRight] = TextMargins(client, item(19));
  EXPECT_GE(visaRight, blanks - 1);
  EXPECT_LE(visaRight, blanks + 3);
  EXPECT_GT(visaLeft, visaRight);
  // Where the blanks do not fit they go, and the text stands flush right.
  const auto [storeLeft, storeRight] = TextMargins(client, item(22));
  EXPECT_LE(storeRight, 3);
  EXPECT_LE(storeLeft, 6);
  // SS_CENTER: as much room left as right.
  const auto [headLeft, headRight] = TextMargins(client, item(18));
  EXPECT_NEAR(headLeft, headRight, 3);
}

TEST_F(TMainDlgTest, TabVisitsInputsThenButtonsInTemplateOrder) {
  const int expected[] = {IDC_VISA,     IDC_MASTERCARD, IDC_CAR,      IDC_STORECR1, IDC_STORECR2,
                          IDC_STORECR3, IDC_STUDENT,    IDC_CHILD,    IDC_OTHER,    IDC_PRINCIPLE,
                          IDC_INTEREST, IDC_TERM,       IDC_INCOME,   CM_CALCULATE, CM_CLEAR,
                          IDC_VISA};
  // The dialog starts with the focus on its first tab stop.
  ASSERT_EQ(ControlId(QApplication::focusWidget()), IDC_VISA);
  for (size_t i = 1; i < std::size(expected); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(ControlId(QApplication::focusWidget()), expected[i]) << "after Tab " << i;
  }
}

TEST_F(TMainDlgTest, CalculateByClickWritesFiguresAndVerdict) {
  ModalWatcher watcher;
  TypeFirstExample();
  QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
  EXPECT_EQ(Total(), "250");
  EXPECT_EQ(Payment(), "202.76");
  EXPECT_EQ(Verdict(), "You can afford this loan.");
  EXPECT_TRUE(watcher.Boxes().empty());
  EXPECT_EQ(Text(Edit(IDC_VISA)), "50");  // inputs are left as typed
}

TEST_F(TMainDlgTest, EnterInAnyFieldPressesCalculate) {
  ModalWatcher watcher;
  TypeAll({{IDC_VISA, "100"}, {IDC_CAR, "350"}, {IDC_PRINCIPLE, "200000"},
           {IDC_INTEREST, "7.5"}, {IDC_TERM, "30"}, {IDC_INCOME, "4000"}});
  QTest::keyClick(Edit(IDC_INCOME), Qt::Key_Return);
  EXPECT_EQ(Total(), "450");
  EXPECT_EQ(Payment(), "1398.43");
  EXPECT_EQ(Verdict(), "You can NOT afford this loan");
  EXPECT_TRUE(watcher.Boxes().empty());
}

TEST_F(TMainDlgTest, MnemonicsPressCalculateAndClear) {
  ModalWatcher watcher;
  TypeAll({{IDC_PRINCIPLE, "10000"}, {IDC_INTEREST, "8"}, {IDC_TERM, "5"}, {IDC_INCOME, "3000"}});
  QTest::keyClick(Edit(IDC_INCOME), Qt::Key_C, Qt::AltModifier);
  QTRY_COMPARE(Payment(), std::string("202.76"));
  QTest::keyClick(Edit(IDC_INCOME), Qt::Key_L, Qt::AltModifier);
  QTRY_COMPARE(Payment(), std::string(""));
  EXPECT_EQ(Text(Edit(IDC_INCOME)), "");
}

// A mnemonic acts before the next key is handled: the digit typed straight
// after Alt+L stays, and Alt+C has written its figures when it returns.
TEST_F(TMainDlgTest, MnemonicsActOnTheKeyPressItself) {
  ModalWatcher watcher;
  TypeAll({{IDC_PRINCIPLE, "10000"}, {IDC_INTEREST, "8"}, {IDC_TERM, "5"}, {IDC_INCOME, "3000"}});
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(Payment(), "202.76");
  QTest::keyClick(focus, Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(Payment(), "");
  EXPECT_EQ(QApplication::focusWidget(), focus);
  QTest::keyClick(focus, Qt::Key_7);
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(Edit(IDC_INCOME)), "7");
}

// The style marks the default button as it marks focus; the dotted
// rectangle inside the face tells them apart. Without the focus a button
// looks exactly as the style draws it.
TEST_F(TMainDlgTest, FocusOnEitherButtonShowsAndCalculateWithoutItIsTheStylesOwn) {
  for (int id : {CM_CALCULATE, CM_CLEAR}) {
    SCOPED_TRACE(id);
    QPushButton* button = Button(id);
    Edit(IDC_VISA)->setFocus();
    const QImage without = button->grab().toImage();
    QPushButton plain(button->text(), button->parentWidget());
    plain.setGeometry(button->geometry());
    plain.setDefault(button->isDefault());
    plain.setFocusPolicy(Qt::NoFocus);
    plain.show();
    EXPECT_EQ(plain.grab().toImage(), without);
    button->setFocus();
    EXPECT_NE(button->grab().toImage(), without);
  }
}

TEST_F(TMainDlgTest, BlankLoanFieldsBeepAndWarnInReadingOrderEachWaitingForTheUser) {
  std::vector<std::string> totalWhileBoxOpen;
  ModalWatcher watcher([&](const quelbor_test::SeenBox&) { totalWhileBoxOpen.push_back(Total()); });
  Type(IDC_VISA, "50");
  QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
  const std::vector<std::string> expected = {
    "beep 64", "box ERROR: Income has been set to 1, because you have left it blank!",
    "beep 64", "box ERROR: Interest has been set to 1, because you have left it blank!",
    "beep 64", "box ERROR: Principle has been set to 1, because you have left it blank!",
    "beep 64", "box ERROR: Term has been set to 1, because you have left it blank!",
  };
  EXPECT_EQ(Events(), expected);
  for (const auto& box : watcher.Boxes()) {
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_FALSE(box.hasOwner);
  }
  // Every box held the run up: nothing was written before the last was dismissed.
  EXPECT_EQ(totalWhileBoxOpen, std::vector<std::string>(4, ""));
  EXPECT_EQ(Total(), "50");
  EXPECT_EQ(Payment(), "0.08");
  EXPECT_EQ(Verdict(), "You can NOT afford this loan");
  EXPECT_EQ(Text(Edit(IDC_INCOME)), "");  // the default is not written back
}

TEST_F(TMainDlgTest, FiguresThatDescribeNoLoanEmptyTheVerdictBeforeTheBox) {
  std::vector<std::string> seenWhileBoxOpen;
  ModalWatcher watcher([&](const quelbor_test::SeenBox&) {
    seenWhileBoxOpen = {Total(), Payment(), Verdict()};
  });
  TypeFirstExample();
  QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
  ASSERT_EQ(Verdict(), "You can afford this loan.");
  QLineEdit* term = Edit(IDC_TERM);
  term->clear();
  Type(IDC_TERM, "-5");
  QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].text,
            "This loan can not be judged from these figures. Check Principle, Interest, Term and Income!");
  // The new figures stand, and no old verdict beside them while the box is open.
  EXPECT_EQ(seenWhileBoxOpen, (std::vector<std::string>{"250", "136.1", ""}));
  EXPECT_EQ(Verdict(), "");
}

void TMainDlgTest::ExpectEveryFieldEmpty() {
  for (const int id : kFieldControlIds) EXPECT_EQ(Text(Edit(id)), "") << id;
}

TEST_F(TMainDlgTest, ClearEmptiesEveryFieldAndCalculateAfterItWarnsFourTimes) {
  ModalWatcher watcher;
  TypeFirstExample();
  QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
  ASSERT_EQ(Verdict(), "You can afford this loan.");
  QWidget* focusBefore = QApplication::focusWidget();
  QTest::keyClick(focusBefore, Qt::Key_L, Qt::AltModifier);
  ExpectEveryFieldEmpty();
  EXPECT_EQ(QApplication::focusWidget(), focusBefore);
  EXPECT_TRUE(watcher.Boxes().empty());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(watcher.Boxes().size(), 4u);
  EXPECT_EQ(Total(), "0");
  EXPECT_EQ(Payment(), "0.08");
  EXPECT_EQ(Verdict(), "You can afford this loan.");
}

TEST_F(TMainDlgTest, ClearOnAnEmptyDialogChangesNothing) {
  ModalWatcher watcher;
  QTest::mouseClick(Button(CM_CLEAR), Qt::LeftButton);
  ExpectEveryFieldEmpty();
  EXPECT_TRUE(Events().empty());
}

// Where the cut falls is the width rule's (its table is below); here it only
// has to leave more than nine digits, of which the calculation reads nine.
TEST_F(TMainDlgTest, PastedLongTextIsReadAsItsFirstNine) {
  ModalWatcher watcher;
  QString digits;
  for (int i = 0; i < 300; ++i) digits += QChar(u'1' + i % 9);
  QApplication::clipboard()->setText(digits);
  QTest::mouseClick(Edit(IDC_VISA), Qt::LeftButton);
  QTest::keyClick(Edit(IDC_VISA), Qt::Key_V, Qt::ControlModifier);
  const QString kept = Edit(IDC_VISA)->text();
  EXPECT_GE(kept.size(), 9);
  EXPECT_LT(kept.size(), 40);
  EXPECT_TRUE(digits.startsWith(kept));
  EXPECT_EQ(Edit(IDC_VISA)->cursorPosition(), kept.size());
  TypeAll({{IDC_PRINCIPLE, "0"}, {IDC_INTEREST, "8"}, {IDC_TERM, "5"}, {IDC_INCOME, "3000"}});
  QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
  char expected[32];
  EXPECT_EQ(Total(), FormatSignificant(123456789.0, 7, expected));
}

// The width rule, for every way text goes in: without ES_AUTOHSCROLL an
// insertion goes in only as far as the text still fits the field's visible
// text area with the caret's pixel after it, and each refusal beeps. Typing
// refuses key by key; a paste keeps the longest start of its text that fits
// and beeps once. Every row is also pasted and typed alike: paste leaves
// exactly what typing its characters one by one would.
TEST_F(TMainDlgTest, WidthRuleHoldsForTypingAndPasteAlike) {
  enum How { kTyped, kCtrlV, kShiftInsert };
  struct Case {
    const char* name;
    QString before;       // typed first
    int selectionStart;   // -1: the last character
    int selectionLength;  // 0: the caret at selectionStart
    QString inserted;
    How how;
  };
  const Case cases[] = {
    {"typed, fits whole", QString(), 0, 0, QStringLiteral("12.5"), kTyped},
    {"typed, stops at the width", QString(), 0, 0, QString(40, u'8'), kTyped},
    {"typed into the room a deletion freed", QString(40, u'8'), -1, 1, QStringLiteral("88"), kTyped},
    {"pasted, fits whole", QString(), 0, 0, QStringLiteral("12.5"), kCtrlV},
    {"pasted, cut at the width", QString(), 0, 0, QString(40, u'8'), kCtrlV},
    {"Shift+Insert", QString(), 0, 0, QString(40, u'8'), kShiftInsert},
    {"between two characters", QStringLiteral("19"), 1, 0, QString(40, u'0'), kCtrlV},
    {"over a selection", QStringLiteral("123456"), 1, 4, QString(40, u'7'), kCtrlV},
    {"wide letters", QString(), 0, 0, QString(20, u'W'), kCtrlV},
    {"nothing fits", QString(40, u'8'), 3, 0, QStringLiteral("5"), kCtrlV},
  };
  ModalWatcher watcher;
  QLineEdit* field = Edit(IDC_OTHER);
  const auto fits = [field](const QString& text) {
    return field->fontMetrics().horizontalAdvance(text) + 1 <= EditTextArea(field).width();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prepare = [&] {
      field->setFocus();
      field->setText(QString());
      QTest::keyClicks(field, c.before);
      const int start = c.selectionStart < 0 ? static_cast<int>(field->text().size()) - 1 : c.selectionStart;
      if (c.selectionLength > 0) {
        field->setSelection(start, c.selectionLength);
      } else {
        field->setCursorPosition(start);
      }
      Events().clear();
    };
    prepare();
    // The rule itself: the selection goes, then each character that fits.
    QString expected = field->text();
    int caret = field->cursorPosition();
    if (field->hasSelectedText()) {
      caret = field->selectionStart();
      expected.remove(caret, field->selectedText().size());
    }
    int refused = 0;
    for (const QChar ch : c.inserted) {
      const QString after = QString(expected).insert(caret, ch);
      if (fits(after)) {
        expected = after;
        ++caret;
      } else {
        ++refused;
      }
    }

    for (const QChar ch : c.inserted) QTest::keyClick(field, ch.toLatin1());
    const QString typed = field->text();
    EXPECT_EQ(typed.toStdString(), expected.toStdString());
    EXPECT_EQ(Events(), std::vector<std::string>(static_cast<size_t>(refused), "beep 0"));
    if (c.how == kTyped) continue;

    prepare();
    QApplication::clipboard()->setText(c.inserted);
    if (c.how == kCtrlV) {
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    }
    EXPECT_EQ(field->text().toStdString(), typed.toStdString());
    EXPECT_EQ(Events(), std::vector<std::string>(refused > 0 ? 1 : 0, "beep 0"));
  }
}

// Characters beyond Latin-1 arrive as one byte of 128 or above and never
// count as a digit, a sign or a blank.
TEST_F(TMainDlgTest, CharactersBeyondLatin1NeverCountAsNumberParts) {
  struct Case {
    const char16_t* typed;
    const char* read;
    const char* total;
  };
  const Case cases[] = {
    {u"12\u20AC5", "12\xBF" "5", "12"},  // euro sign: the number stops there
    {u"\u20AC5", "\xBF" "5", "0"},       // not skipped as a blank would be
    {u"\u22125", "\xBF" "5", "0"},       // minus sign: not a sign
    {u"\u0665", "\xBF", "0"},            // Arabic-Indic five: not a digit
    {u"\u00E95", "\xE9" "5", "0"},       // Latin-1 itself passes through
  };
  ModalWatcher watcher;
  TypeAll({{IDC_PRINCIPLE, "0"}, {IDC_INTEREST, "8"}, {IDC_TERM, "5"}, {IDC_INCOME, "3000"}});
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    SCOPED_TRACE(typed.toStdString());
    Edit(IDC_VISA)->clear();
    Type(IDC_VISA, typed);
    EXPECT_EQ(Text(Edit(IDC_VISA)), c.read);
    QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
    EXPECT_EQ(Total(), c.total);
  }
  EXPECT_TRUE(watcher.Boxes().empty());
}

TEST_F(TMainDlgTest, ResultWiderThanItsFieldShowsItsBeginning) {
  ModalWatcher watcher;
  TypeAll({{IDC_VISA, "12345678"}, {IDC_PRINCIPLE, "0"}, {IDC_INTEREST, "8"}, {IDC_TERM, "5"},
           {IDC_INCOME, "3000"}});
  QTest::mouseClick(Button(CM_CALCULATE), Qt::LeftButton);
  EXPECT_EQ(Total(), "1.234568e+07");  // written whole, twelve characters
  EXPECT_EQ(Edit(IDC_TOTAL)->cursorPosition(), 0);
}

TEST_F(TMainDlgTest, ResultFieldsRefuseTyping) {
  for (int id : {IDC_TOTAL, IDC_PAYMENT, IDC_SOLUTION}) {
    Type(id, "123");
    EXPECT_EQ(Text(Edit(id)), "") << id;
  }
}

// Clear leaves the dialog looking as it did before anything was typed.
TEST_F(TMainDlgTest, ClearRestoresThePictureOfTheFreshDialog) {
  ModalWatcher watcher;
  // A steady caret, so that every picture shows it alike.
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  QLineEdit* visa = Edit(IDC_VISA);
  visa->setFocus();
  const QImage fresh = window->grab().toImage();
  TypeFirstExample();
  QTest::keyClick(Edit(IDC_INCOME), Qt::Key_Return);
  EXPECT_EQ(Verdict(), "You can afford this loan.");
  visa->setFocus();
  EXPECT_NE(window->grab().toImage(), fresh);
  QTest::keyClick(visa, Qt::Key_L, Qt::AltModifier);
  ExpectEveryFieldEmpty();
  EXPECT_EQ(QApplication::focusWidget(), visa);
  EXPECT_EQ(window->grab().toImage(), fresh);
  QApplication::setCursorFlashTime(flashTime);
}

}  // namespace
