// The About box over template 22000, and version resource 1.
#include "quelborad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "controlmark_p.h"
#include "controls_p.h"
#include "dialogclient_p.h"
#include "dialogunits_p.h"
#include "fonts_p.h"
#include "framework.h"
#include "module.h"
#include "windowtext_p.h"
#include "winshell.h"

namespace {

// Fixture for the tests below: SetUp runs before each one, and the static helpers open a fresh box
// and look into it while its modal loop is running.
class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWindowSystem();
    EnableCustomControls(true);
  }

  // Runs the box; while it is open, during runs with the box as argument.
  static int ExecuteWith(const std::function<void(QDialog*)>& during) {
    // The lambda writes this by reference, and it is read only after Execute has returned, so it
    // tells whether a modal QDialog was found at all.
    bool ran = false;
    // Execute blocks until the box ends, so the work has to be queued first. A zero timer fires
    // once an event loop is spinning, which here is the loop of the box.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ran = box != nullptr;
      if (box == nullptr) return;
      // Focus and key checks depend on an active window, so wait for activation before handing
      // over the box.
      EXPECT_TRUE(QTest::qWaitForWindowActive(box));
      // If the case ends the box itself, that result stands. Otherwise the box is ended with -2,
      // which a case expecting IDOK or IDCANCEL sees as a mismatch.
      during(box);
      // A box the case left open must not hang the test.
      if (QApplication::activeModalWidget() == box) box->done(-2);
    });
    quelborAboutDlg about(nullptr, 22000, nullptr);
    const int result = about.Execute();
    EXPECT_TRUE(ran) << "the box never showed";
    return result;
  }

  // Indexes the direct children of the dialog's client from 0, so widgets nested inside a control
  // don't shift the count. An index past the end gives nullptr.
  static QWidget* Control(QDialog* box, int index) {
    const auto controls = DialogClient(box)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return index < controls.size() ? controls[index] : nullptr;
  }
};

// Each control as template 22000 describes it, in its order, with its text
// unchanged: the version, the maker and the verse come from the template.
TEST_F(AboutBox, ShowsTheTemplateTextsUnchangedInTemplateOrder) {
  const DLGTEMPLATE* tmpl = GetApplicationModule()->FindDialog(22000);
  ASSERT_NE(tmpl, nullptr);
  ExecuteWith([&](QDialog* box) {
    EXPECT_EQ(ToWindowText(box->windowTitle()).toStdString(), tmpl->Caption);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About The Tavrel"));
    const DialogBaseUnits units = BaseUnitsOf(TemplateFont(tmpl->PointSize, tmpl->FaceName));
    EXPECT_EQ(box->size(), DialogUnitsToPixels(units, tmpl->X, tmpl->Y, tmpl->Cx, tmpl->Cy).size());
    const auto controls = DialogClient(box)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(controls.size(), tmpl->ItemCount);
    for (int i = 0; i < tmpl->ItemCount; ++i) {
      SCOPED_TRACE("control " + std::to_string(i + 1));
      const DLGITEM& item = tmpl->Items[i];
      EXPECT_EQ(ControlClass(controls[i]), QString::fromLatin1(item.ClassName));
      EXPECT_EQ(ControlId(controls[i]), item.Id);
      EXPECT_EQ(controls[i]->geometry(), DialogUnitsToPixels(units, item.X, item.Y, item.Cx, item.Cy));
      EXPECT_EQ(ToWindowText(WindowTextOf(controls[i])).toStdString(), item.Text);
    }
  });
}

// The verse as the box shows it: quoted on its lines, then the reference
// line, 35 blanks and the reference, so that it sits under the verse's end.
TEST_F(AboutBox, VerseReferenceLineIsThirtyFiveSpacesThenTheReference) {
  std::string verse;
  ExecuteWith([&](QDialog* box) {
    for (QWidget* control : DialogClient(box)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (ControlClass(control) == u"STATIC") verse = ToWindowText(WindowTextOf(control)).toStdString();
    }
  });
  const size_t lineFeed = verse.find('\n');
  ASSERT_NE(lineFeed, std::string::npos) << verse;
  EXPECT_EQ(verse.find('\n', lineFeed + 1), std::string::npos);
  EXPECT_EQ(verse.front(), '"');
  EXPECT_EQ(verse[lineFeed - 1], '"');
  EXPECT_EQ(verse.substr(lineFeed + 1), std::string(35, ' ') + "John 3:16");
}

TEST_F(AboutBox, TemplateFontIsLiberationSansStandingInForMsSansSerif) {
  ExecuteWith([](QDialog* box) {
    // QFontInfo reports the font actually resolved, while box->font() by itself would give back
    // the family that was requested.
    EXPECT_EQ(QFontInfo(box->font()).family(), QStringLiteral("Liberation Sans"));
  });
}

TEST_F(AboutBox, OkButtonHoldsTheFocus) {
  ExecuteWith([](QDialog* box) {
    QWidget* ok = FindControl(box, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), ok);
  });
}

// A modal frame: caption, system menu and Close, and nothing to minimize,
// maximize or resize.
TEST_F(AboutBox, HasAModalFrameWithoutMinimizeOrMaximize) {
  ExecuteWith([](QDialog* box) {
    const Qt::WindowFlags flags = box->windowFlags();
    // The mask strips the hint bits, leaving the window type to compare.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the box from being resized.
    EXPECT_EQ(box->minimumSize(), box->maximumSize());
  });
}

TEST_F(AboutBox, EnterOkEscCloseAndAltF4EndIt) {
  struct Case {
    const char* how;
    std::function<void(QDialog*)> end;
    int result;
  };
  // Each case gets its own box. Enter goes to the focused widget, as a real key press would, and
  // to the box only if nothing has the focus.
  const Case cases[] = {
    {"Enter", [](QDialog* box) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return); }, IDOK},
    {"OK", [](QDialog* box) { QTest::mouseClick(FindControl(box, IDOK), Qt::LeftButton); }, IDOK},
    {"Esc", [](QDialog* box) { QTest::keyClick(box, Qt::Key_Escape); }, IDCANCEL},
    {"Close", [](QDialog* box) { box->close(); }, IDCANCEL},
    {"Alt+F4", [](QDialog* box) { QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EXPECT_EQ(ExecuteWith(c.end), c.result);
    // A box left modal here could be picked up by the next pass in place of its own.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// The custom dialog class's texture, seen left of the controls: the face
// colour with a lighter dot every fourth pixel of every other row, each
// dotted row two pixels on from the one before.
TEST_F(AboutBox, BackgroundIsTheCustomDialogTexture) {
  ExecuteWith([](QDialog* box) {
    QWidget* client = DialogClient(box);
    const DialogBaseUnits units = BaseUnitsOf(TemplateFont(8, "MS Sans Serif"));
    // 16 is the smallest x in the template, so the strip to its left holds no control.
    const int controlsStart = DialogUnitsToPixels(units, 16, 0, 0, 0).x();
    // More than 8 pixels covers at least two periods of the pattern, and rules out an empty strip
    // that would pass with nothing compared.
    ASSERT_GT(controlsStart, 8);
    const QImage picture = client->grab(QRect(0, 0, controlsStart, client->height())).toImage();
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        // Row 0 has dots at x = 0, 4, 8 and row 2 at x = 2, 6, 10; row 4 is like row 0 again. Odd
        // rows have none.
        const bool dot = y % 2 == 0 && x % 4 == (y / 2) % 2 * 2;
        const QColor expected = dot ? QColor(204, 204, 204) : QColor(192, 192, 192);
        if (picture.pixelColor(x, y) == expected) continue;
        // Only the first mismatch is reported by position, so a wrong texture doesn't flood the
        // log; the total is checked after the loops.
        if (wrong++ == 0) ADD_FAILURE() << "first wrong pixel at " << x << ", " << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  });
}

TEST_F(AboutBox, DestroyingAnUnrunBoxIsHarmless) {
  auto* about = new quelborAboutDlg(nullptr, 22000, nullptr);
  // The handle is still null because Execute was never called, so the delete covers the path where
  // no window exists.
  EXPECT_EQ(about->GetHandle(), nullptr);
  delete about;
}

// The value of the version resource's string key, or nullptr.
const char* VersionString(const VERSIONINFO& version, const char* key) {
  for (int i = 0; i < version.StringCount; ++i) {
    if (std::strcmp(version.Strings[i].Key, key) == 0) return version.Strings[i].Value;
  }
  return nullptr;
}

// What the About box tells of the program is what its version resource
// says, and the resource agrees with itself.
TEST_F(AboutBox, ShowsTheVersionResourcesProductVersionAndCompany) {
  const VERSIONINFO* version = GetApplicationModule()->FindVersion(1);
  ASSERT_NE(version, nullptr);
  const char* productVersion = VersionString(*version, "ProductVersion");
  const char* company = VersionString(*version, "CompanyName");
  ASSERT_NE(productVersion, nullptr);
  ASSERT_NE(company, nullptr);
  ExecuteWith([&](QDialog* box) {
    // Indexes 0 and 2 are the title and company rows of the template.
    EXPECT_EQ(ToWindowText(WindowTextOf(Control(box, 0))).toStdString(), std::string("Tavrel ") + productVersion);
    EXPECT_EQ(ToWindowText(WindowTextOf(Control(box, 2))).toStdString(), company);
  });

  // "1.0" is file and product version 1, 0, 0, 0.
  const std::string numbers = std::to_string(version->ProductVersion[0]) + "." +
                              std::to_string(version->ProductVersion[1]);
  EXPECT_EQ(numbers, productVersion);
  EXPECT_STREQ(VersionString(*version, "FileVersion"), productVersion);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(version->FileVersion[i], version->ProductVersion[i]) << i;
  EXPECT_EQ(version->ProductVersion[2], 0);
  EXPECT_EQ(version->ProductVersion[3], 0);
  // The string table is named by the language and code page it is written in.
  char table[9];
  // Four hex digits each, padded with zeros, plus the terminator fill the nine bytes: language
  // 0x0409 with code page 1252 would give 040904E4.
  std::snprintf(table, sizeof table, "%04X%04X", version->Language, version->CodePage);
  EXPECT_STREQ(version->StringTable, table);
  EXPECT_STREQ(VersionString(*version, "InternalName"), VersionString(*version, "ProductName"));
}

}  // namespace
