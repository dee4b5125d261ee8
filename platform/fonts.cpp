// The template fonts and the program's own font, chosen by family name so
// that what a generic name such as sans-serif resolves to never matters.
#include "fonts_p.h"

#include <QApplication>

#include <cmath>

namespace {

// Arial's metrics, near "MS Sans Serif", and in fonts-liberation2, which the
// package depends on; a plain install may answer sans-serif with Liberation
// Mono.
const char kProgramFace[] = "Liberation Sans";

}  // namespace

// 8 points as the window system drew them, at 96 logical dots per inch:
// pixels = round(points * 96 / 72), so 8 pt is 11 pixels. A face that is not
// installed is replaced by the toolkit's fontconfig match (Liberation Sans,
// with Arial's metrics, for "Arial").
QFont TemplateFont(int pointSize, const char* faceName) {
  QFont font(QString::fromLatin1(faceName != nullptr ? faceName : ""));
  // Where the face is missing, Liberation Sans is next in line: Arial's
  // metrics, and near "MS Sans Serif", which fontconfig would give a far
  // wider face.
  font.setFamilies({font.family(), QString::fromLatin1(kProgramFace)});
  font.setPixelSize(static_cast<int>(std::lround(pointSize * 96.0 / 72.0)));
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont ProgramFont() {
  // The desktop's menu bar font (9 points on a bare X display) sets the size
  // only; its family is the desktop's choice, not one the package brings.
  QFont font = QApplication::font("QMenuBar");
  font.setFamilies({QString::fromLatin1(kProgramFace)});
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// Setting the application's font also drops the fonts the desktop's theme
// gives single classes (menus, message boxes, buttons), so this one font
// holds for all of them, and a later theme change leaves it alone.
void UseProgramFont() { QApplication::setFont(ProgramFont()); }
