// Platform-internal: the text of a window as the window system holds it, and
// its 8-bit form where it crosses GetWindowText and SetWindowText.
#ifndef QUELBOR_PLATFORM_WINDOWTEXT_P_H
#define QUELBOR_PLATFORM_WINDOWTEXT_P_H

#include <QByteArray>
#include <QString>

class QWidget;

// Latin-1 is the whole 8-bit alphabet: U+0000..U+00FF are their own byte;
// any other code point (a surrogate pair counts once) is 0xBF.
QByteArray ToWindowText(const QString& text);
QString FromWindowText(const char* text);

// An edit's contents, a button's or a static's text, else a window's caption.
QString WindowTextOf(const QWidget* window);
// Sets what WindowTextOf reads; an edit shows the start of a long text.
void SetWindowTextOf(QWidget* window, const QString& text);

#endif
