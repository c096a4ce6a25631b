#pragma once

#include <stdexcept>
#include <string>

#include <QString>

// An error of the table engine: a refused statement, a duplicate key, a working file that
// cannot be read or written.
class DatabaseError : public std::runtime_error {
public:
    // engineCode: the engine's result code when the engine refused, else 0.
    explicit DatabaseError(const QString &text, int engineCode = 0)
        : std::runtime_error(text.toStdString()), m_engineCode(engineCode)
    {
    }
    QString text() const { return QString::fromUtf8(what()); }
    int engineCode() const { return m_engineCode; }

private:
    int m_engineCode;
};

// A working file that is missing, unreadable or not holding the table it should.
class WorkingFileError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;

    // The working file at that path could not be written, and why.
    static WorkingFileError cannotWrite(const QString &path, const QString &why)
    {
        return WorkingFileError(QStringLiteral("Не удалось записать рабочий файл %1: %2. "
                                               "Освободите место на диске или проверьте права "
                                               "на рабочий каталог и повторите.")
                                    .arg(path, why));
    }
    // The new file could not take the old one's place; the old files are as they were.
    static WorkingFileError cannotReplace(const QString &path, const QString &why)
    {
        return WorkingFileError(QStringLiteral("Не удалось заменить рабочий файл %1: %2. "
                                               "Прежние рабочие файлы не изменены; проверьте "
                                               "права на рабочий каталог и повторите.")
                                    .arg(path, why));
    }
};
