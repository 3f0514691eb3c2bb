#pragma once
// The windows' side of the connection routines of core/dbconn.h: each shows the routine's
// error, when there is one, as a critical box titled as the routine is, and passes the error
// on, so that a window writes
//
//   if (!ShownOpenAisDB(ais_.Take()).isEmpty())
//       return;
#include <QString>

// Titled "打开数据库" (OpenDatabase).
QString ShownOpenDatabase(const QString& error);
// Titled "打开帐套数据库" (OpenAisDB, AisLease::Take).
QString ShownOpenAisDB(const QString& error);
// Titled "关闭数据库" (CloseDatabase, CloseAisDB, CloseAisConnection, AisLease::Release).
QString ShownCloseDatabase(const QString& error);
