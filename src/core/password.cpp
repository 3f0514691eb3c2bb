/*
 * Turns a password into the text that is stored for it, and checks a typed password against that
 * text, using libsodium's crypto_pwhash string format. The empty password is never hashed; it is
 * stored as EmptyPasswordMark. libsodium is started once, on the first hash or check. Password
 * bytes live only in a SecretBytes, which is wiped when it leaves scope. The hash cost is one
 * process-wide value, read each time a new hash is made.
 */
#include "core/password.h"

#include <QByteArray>
#include <mutex>
#include <sodium.h>
#include <stdexcept>

const QString EmptyPasswordMark = QStringLiteral("$empty$");

namespace {

void InitSodium()
{
    // If sodium_init throws inside call_once, the flag stays unset, so the next hash or check
    // tries the start-up again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

// The UTF-8 bytes of a password, wiped from memory when they go out of scope.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return (unsigned long long)bytes_.size(); }

private:
    QByteArray bytes_;
};

PasswordHashCost& HashCostSetting()
{
    // A function-local static, so the default cost is read from libsodium's constants on first use
    // and shared by CurrentPasswordHashCost and SetPasswordHashCost.
    static PasswordHashCost cost = DefaultPasswordHashCost();
    return cost;
}

} // namespace

PasswordHashCost DefaultPasswordHashCost()
{
    return PasswordHashCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost CurrentPasswordHashCost()
{
    return HashCostSetting();
}

void SetPasswordHashCost(const PasswordHashCost& cost)
{
    HashCostSetting() = cost;
}

QString MakeStoredPassword(const QString& plain)
{
    if (plain.isEmpty())
        return EmptyPasswordMark;
    InitSodium();
    const SecretBytes secret(plain);
    char hashed[crypto_pwhash_STRBYTES];
    const PasswordHashCost cost = HashCostSetting();
    if (crypto_pwhash_str(hashed, secret.data(), secret.size(), cost.Passes, cost.MemoryBytes) != 0)
        throw std::runtime_error("the password hash could not be computed");
    // crypto_pwhash_str writes ASCII ending in a NUL, so fromLatin1 reads the hash up to that
    // terminator.
    return QString::fromLatin1(hashed);
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    if (typed.isEmpty())
        return stored == EmptyPasswordMark;
    if (stored.isEmpty() || stored == EmptyPasswordMark)
        return false;
    InitSodium();
    const QByteArray hashed = stored.toLatin1();
    // crypto_pwhash_str_verify reads a NUL-terminated string that fits in crypto_pwhash_STRBYTES,
    // so a longer stored text is refused before it gets there.
    if (hashed.size() >= crypto_pwhash_STRBYTES)
        return false;
    const SecretBytes secret(typed);
    // The stored string carries its own salt and cost, so a hash made at any cost is checked
    // correctly.
    return crypto_pwhash_str_verify(hashed.constData(), secret.data(), secret.size()) == 0;
}
