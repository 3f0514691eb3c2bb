/*
 * Loads a picture from a file the operator named, but never from a database file this process has
 * open.
 */
#include "platform/ui/picturefile.h"

#include "platform/db/connection.h"

QPixmap LoadPictureFile(const QString& file)
{
    QPixmap picture;
    if (file.isEmpty() || db::IsOpenDatabaseFile(file))
        return picture;
    if (!picture.load(file))
        return QPixmap();
    return picture;
}
