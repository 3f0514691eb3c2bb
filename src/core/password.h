#pragma once
// Stored passwords: operators' login passwords and member-card passwords are kept as salted
// one-way hashes (Argon2id) and checked only through PasswordMatches. Nothing here logs,
// shows or keeps a password.
#include <QString>

// The stored form of the empty password. It is no hash: PasswordMatches accepts it for the
// empty typed password only. It holds no quote, so it can stand inside SQL text as it is.
extern const QString EmptyPasswordMark;

// The stored form of `plain`: EmptyPasswordMark for the empty text, otherwise a freshly
// salted Argon2id hash (at most 127 characters of ASCII). Two calls with the same password
// give different texts. Throws std::runtime_error when the hash cannot be computed (out of
// memory); nothing is stored then.
QString MakeStoredPassword(const QString& plain);

// Whether `typed` is the password whose stored form is `stored` (a Null column is read as the
// empty text). The empty typed password matches only EmptyPasswordMark; a non-empty one only
// a hash made from it. A stored empty text, or anything that is neither, matches nothing.
bool PasswordMatches(const QString& typed, const QString& stored);
