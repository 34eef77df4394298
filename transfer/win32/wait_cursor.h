// The program-wide wait cursor (the hourglass). While it is set, every window of the
// program shows IDC_WAIT whatever cursor its controls ask for: each top-level window
// starts its WM_SETCURSOR handling with ShowWaitCursorIfSet, which answers for the whole
// window because a child's WM_SETCURSOR asks its parent first.
#pragma once

namespace lux {

// Sets or clears the wait cursor and updates the cursor under the mouse at once.
void SetWaitCursor(bool set);

// For WM_SETCURSOR: shows the hourglass and returns true while the wait cursor is set
// (the window procedure then returns TRUE); false leaves the cursor to the window.
bool ShowWaitCursorIfSet();

}  // namespace lux
