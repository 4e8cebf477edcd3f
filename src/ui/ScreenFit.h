#pragma once

class QWidget;

namespace ui {

// A window of fixed size (its controls placed by hand) that is larger than the screen it opens on
// (a laptop at twice the scale) gets scroll bars: its controls move into a scrolled page of the
// window's own size, and the window shrinks to the screen. Windows that fit stay as they are; a
// window with a layout shrinks to the screen as far as its layout allows. Calling it again fits
// the window to the screen anew.
void FitToScreen(QWidget* window);

}  // namespace ui
