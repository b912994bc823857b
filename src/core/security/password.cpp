#include "password.h"

#include "core/db/work.h"

#include <QByteArray>

#include <sodium.h>

namespace tavrel::security {
namespace {

bool sodiumReady(QString* error)
{
    static const bool ready = sodium_init() >= 0;
    return ready ||
           fail(error, QStringLiteral("Не удалось запустить библиотеку шифрования "
                                      "libsodium: пароли нельзя ни проверить, ни сохранить."));
}

} // namespace

QString hashPassword(const QString& password, QString* error)
{
    if (!sodiumReady(error))
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        fail(error, QStringLiteral("Пароль не сохранён: не хватило памяти, чтобы его защитить."));
        return {};
    }
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

PasswordCheck checkPassword(const QString& stored, const QString& typed, QString* error)
{
    if (!isPasswordHash(stored))
        return stored == typed ? PasswordCheck::RightButStoredAsTyped : PasswordCheck::Wrong;
    if (!sodiumReady(error))
        return PasswordCheck::Failed;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0
               ? PasswordCheck::Right
               : PasswordCheck::Wrong;
}

} // namespace tavrel::security
