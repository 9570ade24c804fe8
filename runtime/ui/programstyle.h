#pragma once
// The look the program adds to the platform's widget style: the box that
// has the focus is framed by a thick dark blue line, so that it is plain to
// see which box takes the keys (the platform's own focus line is faint).

class QStyle;

namespace zq {

// The colour and width of the focus frame.
inline constexpr unsigned kFocusFrameRgb = 0x0000A0;
inline constexpr int kFocusFrameWidth = 2;

// The program's style over `base` (the application's current style when null).
QStyle* makeProgramStyle(QStyle* base = nullptr);
// Makes the program's style the application's, once; after the QApplication exists.
void installProgramStyle();

}  // namespace zq
