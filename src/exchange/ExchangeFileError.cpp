/*
 * Builds the Russian text of ExchangeFileError: describe joins a phrase naming the action and the
 * shortened path with a sentence that turns the errno value into advice for the user. The
 * constructor hands that text to std::runtime_error and keeps the errno, which nameRefused later
 * reads.
 */
#include "exchange/ExchangeFileError.h"

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

// A name from the server can run to hundreds of characters; the box must stay readable.
QString shortened(const QString &path)
{
    constexpr qsizetype most = 90;
    if (path.size() <= most)
        return path;
    // Keeps the first 30 and the last 59 characters around an ellipsis. For example, a
    // 200-character path becomes 30 + 1 + 59 = 90 characters, so the result never exceeds most.
    return path.left(30) + u'…' + path.right(most - 31);
}

QString reason(int osError)
{
    switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return u"на диске не хватает места. Освободите место на диске и повторите загрузку."_s;
    case EMFILE:
    case ENFILE:
        return u"открыто слишком много файлов. Закройте другие программы и повторите загрузку."_s;
    case ENAMETOOLONG:
        return u"слишком длинное имя файла. Выберите в настройках папку с более коротким "
               "путём."_s;
    case EACCES:
    case EPERM:
    case EROFS:
        return u"нет доступа к папке. Проверьте права на папку или выберите другую папку в "
               "настройках."_s;
    case ENOENT:
    case ENOTDIR:
        return u"папка не найдена. Проверьте папки в настройках и повторите загрузку."_s;
    case EIO:
        return u"ошибка ввода-вывода. Проверьте диск и повторите загрузку."_s;
    default:
        // With 0 (errno unknown) the advice is given without a number.
        return osError ? u"системная ошибка %1. Проверьте папку и место на диске и повторите "
                         "загрузку."_s.arg(osError)
                       : u"проверьте папку и место на диске и повторите загрузку."_s;
    }
}

} // namespace

ExchangeFileError::ExchangeFileError(Action action, const QString &path, int osError)
    : std::runtime_error(describe(action, path, osError).toStdString()), m_osError(osError)
{
}

bool ExchangeFileError::nameRefused() const
{
    // These errno values are taken as a refusal of the name itself rather than of the folder or
    // the disk, so the caller may retry under another name.
    return m_osError == ENAMETOOLONG || m_osError == EINVAL || m_osError == EILSEQ ||
           m_osError == EISDIR;
}

QString ExchangeFileError::describe(Action action, const QString &path, int osError)
{
    QString what;
    switch (action) {
    case Action::Create:
        what = u"Не удалось создать файл «%1»: "_s;
        break;
    case Action::Write:
        what = u"Не удалось записать файл «%1»: "_s;
        break;
    case Action::Read:
        what = u"Не удалось прочитать файл «%1»: "_s;
        break;
    }
    return what.arg(shortened(path)) + reason(osError);
}
