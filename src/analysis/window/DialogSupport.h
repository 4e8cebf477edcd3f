#pragma once

class QSpinBox;
class QWidget;

namespace analysis {

// A spin box's value is its text read as a whole number; text that is not one reads as the
// box's minimum.
int SpinEditValue(const QSpinBox* box);

// Places a window in the middle of its screen.
void CentreOnScreen(QWidget* window);

}  // namespace analysis
