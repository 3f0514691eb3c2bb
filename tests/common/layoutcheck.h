#pragma once
// The layout check every window passes: what a person sees of a window's captions, boxes,
// buttons and grid texts. Given a window, it lists
//   - a caption, box or button that another control lies over (a sibling at some level that
//     is stacked above it and intersects what is left of it in sight): it is overprinted, and
//     clicks on the shared part go to the other control;
//   - a caption, box, button or grid that sticks out of the frame or panel holding it, so that
//     part of it is cut off (contents of scrolling areas excepted: those can be scrolled to);
//   - a caption or button narrower or lower than its text in the widget's own font, a box
//     narrower than the text it holds, a grid column narrower than its heading or than the
//     text of a row in sight.
// Controls inside a composite control (the edit line of a combo box, a grid's in-place editor,
// the tabs of a tab bar) belong to that control and are not looked at one by one.
#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

// The faults of `window`'s layout, one line each, naming the controls by class, object name
// and text. Empty when the window reads right.
QStringList LayoutFaults(QWidget* window);

// A readable name of a control for the messages above ("QLabel 'Lab[3]' \"编号：\"").
QString DescribeControl(const QWidget* w);

} // namespace testing_support
