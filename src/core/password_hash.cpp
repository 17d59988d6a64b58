/*
 * Makes salted hash texts from typed passwords and checks typed text against them through
 * libsodium. Both ways first need the library initialised, but they part on failure: making a hash
 * throws, checking answers no match.
 */
#include "password_hash.h"

#include "core/action_error.h"

#include <sodium.h>

namespace lb {
namespace {

bool sodiumReady()
{
    // Runs once per process; sodium_init gives 1, not an error, when the library was already
    // initialised.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString makePasswordHash(const QString &typed, HashCost cost)
{
    if (!sodiumReady())
        throw ActionError(QStringLiteral("无法生成密码摘要：加密库无法初始化。"));
    const QByteArray password = typed.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool minimal = cost == HashCost::Minimal;
    if (crypto_pwhash_str(out, password.constData(), password.size(),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw ActionError(QStringLiteral("无法生成密码摘要：内存不足，请关闭其他程序后重试。"));
    return QString::fromLatin1(out);
}

bool checkPassword(const QString &typed, const QString &storedHash)
{
    if (storedHash.isEmpty())
        return typed.isEmpty();
    if (!sodiumReady())
        return false;
    const QByteArray stored = storedHash.toLatin1();
    // The verifier reads a zero-terminated text, so a value that leaves no room for the final zero
    // in the buffer is refused before the copy.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    memcpy(buffer, stored.constData(), stored.size());
    const QByteArray password = typed.toUtf8();
    return crypto_pwhash_str_verify(buffer, password.constData(), password.size()) == 0;
}

} // namespace lb
