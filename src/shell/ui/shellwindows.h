#pragma once
// The windows of the shell that other areas open by class name (the navigation page
// FrmMainFace and the about box frmAbout register here when they are built). Called once by
// main() through registerAllWindows().
void registerShellWindows();
