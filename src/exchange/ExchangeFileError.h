#pragma once

#include <QString>
#include <stdexcept>

// A file of the exchange that could not be created, written or read. The text says in
// Russian what went wrong and what the user can do about it.
class ExchangeFileError : public std::runtime_error {
public:
    enum class Action { Create, Write, Read };

    // osError: the errno value of the failed call (0 when unknown).
    ExchangeFileError(Action action, const QString &path, int osError);

    int osError() const { return m_osError; }
    // The file system refused the name itself (too long, a character it does not take, a
    // folder of that name): another name may still be written.
    bool nameRefused() const;

    static QString describe(Action action, const QString &path, int osError);

private:
    int m_osError;
};
