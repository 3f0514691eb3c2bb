#pragma once
// Pictures from files the operator named (the background pictures of the options).
#include <QPixmap>
#include <QString>

// The picture in `file`; a null pixmap when the file cannot be read as one. A database file
// that this process has open (an account set chosen by mistake under "All files") is never
// read: closing the descriptor the picture was read through would drop SQLite's locks on it.
QPixmap LoadPictureFile(const QString& file);
