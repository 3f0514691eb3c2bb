#pragma once
// Modal windows, VB's End and DoEvents.
//
// A window that VB shows with "Show vbModal" goes through ShowModal(window); the program's
// "End" is EndProgram(). Both have seams for tests: a modal hook runs the test's function on
// the window instead of blocking, an exit hook observes the end of the program.
#include <functional>

class QWidget;

// Shows `window` modally and returns when it has been closed or hidden. A QDialog gives its
// result code (QDialog::Accepted, QDialog::Rejected or the value given to done()); any other
// window gives 0. A window with WA_DeleteOnClose may be gone when this returns.
int ShowModal(QWidget* window);

// With a hook installed, ShowModal shows the window without modality, lets the pending
// events run (so that the window's activation work is done), calls the hook with the window
// and returns at once when the hook returns. The hook drives the window as an operator would
// and normally closes it. Returns the hook it replaces; an empty function restores the
// blocking behaviour.
using ModalHook = std::function<void(QWidget& window)>;
ModalHook SetModalHook(ModalHook hook);

// VB's "End": the process ends at once with the exit status (0 for an ordinary end, 1 for a
// start that failed). No close handler, destructor, atexit routine or buffered output runs;
// only every database connection of the process is closed first (db::CloseAllConnections), so
// that SQLite writes its log back into each file. A file left open by a statement prepared past
// its connection is written to standard error ("数据库文件“<file>”没有关闭：<the error naming
// the statement>"); the end goes on with the exit status.
//
// With an exit hook installed (tests), EndProgram closes the connections as well, then calls
// the hook and RETURNS. Callers write
//     EndProgram();
//     return ...;
// so that under test the code after the end is never reached either; a test checks that the
// hook was called and that nothing after it happened. Returns the hook it replaces.
void EndProgram(int exitStatus = 0);
using ExitHook = std::function<void(int exitStatus)>;
ExitHook SetExitHook(ExitHook hook);

// VB's DoEvents: lets every pending event run, then returns.
void DoEvents();
