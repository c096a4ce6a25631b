/*
 * Turns system error numbers and SQLite result codes into short Russian phrases naming the cause
 * (no disk space, no access rights, read-only disk, damaged file and so on). Unknown codes get the
 * caller's fallback text. ofDatabase wraps an engine's reason in a request to retry or restart;
 * errors carrying no engine code keep their own text.
 */
#include "data/ErrorReason.h"

#include "data/DatabaseError.h"

#include <cerrno>

#include <sqlite3.h>

namespace ErrorReason {

QString ofSystem(int error, const QString &fallback)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("на диске не хватает места");
    case EACCES:
    case EPERM:
        return QStringLiteral("недостаточно прав доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case ENOENT:
        return QStringLiteral("файл или каталог не найден");
    case EIO:
        return QStringLiteral("ошибка чтения или записи диска");
    default:
        return fallback;
    }
}

QString ofEngine(int code, const QString &fallback)
{
    // Extended result codes keep the primary code in the low byte. For example, SQLITE_IOERR_WRITE
    // is 778, and 778 & 0xff gives 10, which is SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("на диске не хватает места");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("недостаточно прав доступа");
    case SQLITE_CANTOPEN:
        return QStringLiteral("файл не открывается (нет прав или нет каталога)");
    case SQLITE_IOERR:
        return QStringLiteral("ошибка чтения или записи диска");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("файл повреждён");
    case SQLITE_NOMEM:
        return QStringLiteral("не хватает памяти");
    default:
        return fallback;
    }
}

QString ofDatabase(const DatabaseError &error)
{
    const int code = error.engineCode();
    // Code 0 means the engine did not refuse anything. The error text, such as a WorkingFileError
    // message, already says what went wrong.
    if (code == 0)
        return error.text();
    // An engine code with no phrase of its own is shown by number, for example "код ошибки 19".
    return QStringLiteral("Ошибка обработки данных в памяти (%1). Повторите действие; если "
                          "ошибка повторится, перезапустите программу.")
        .arg(ofEngine(code, QStringLiteral("код ошибки %1").arg(code)));
}

} // namespace ErrorReason
