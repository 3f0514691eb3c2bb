#pragma once
// Stored passwords: operators' login passwords and member-card passwords are kept as salted
// one-way hashes (Argon2id) and checked only through PasswordMatches. Nothing here logs,
// shows or keeps a password.
#include <QString>

#include <cstddef>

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

// The cost of computing a new hash: Argon2id's passes over its memory, and the memory in bytes.
// The program always hashes at DefaultPasswordHashCost(), libsodium's interactive limits (64 MiB,
// 2 passes). A stored hash records the cost it was made with, so PasswordMatches checks a hash of
// any cost.
struct PasswordHashCost {
    unsigned long long Passes = 0;
    std::size_t MemoryBytes = 0;
};

PasswordHashCost DefaultPasswordHashCost();

// The cost MakeStoredPassword uses; DefaultPasswordHashCost() unless changed. Only the main of
// the test programs lowers it (thousands of hashes at the real cost would take most of the
// tests' time); nothing in the program calls SetPasswordHashCost.
PasswordHashCost CurrentPasswordHashCost();
void SetPasswordHashCost(const PasswordHashCost& cost);
