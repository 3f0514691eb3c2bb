#pragma once
// Password boxes: every character shows as "*", whatever mark the platform's style draws.
class QLineEdit;

// Hides the box's text behind one "*" per character, at once (no delay that shows the
// last character typed).
void SetPasswordBox(QLineEdit* edit);
