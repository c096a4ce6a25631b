#pragma once

#include <stdexcept>

#include <QString>

class StartupMessages;
class TableStore;

// "Price.lst" or "Class.lst" missing: the program cannot start. The start-up shows text()
// in an error box and ends the program.
class MissingWorkingTablesError : public std::runtime_error {
public:
    explicit MissingWorkingTablesError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Loads Price (and with it fPrice), Class, Main and Doc from their working files in the
// working folder (ending with a path separator) and makes sure Zakaz exists; its rows stay.
// A "Price.lst" that cannot be loaded is replaced by an empty table; a missing "Main.lst" or
// "Doc.lst" makes both start anew from the tables as they are.
//
// A damaged "Class.lst" is set aside (renamed, so that the next start imports the exports
// afresh) and a MissingWorkingTablesError says so: the program cannot start this time. A
// damaged "Main.lst" or "Doc.lst" has both archive files set aside and the archive start anew;
// the text returned then tells the user where the old files are (empty when all went well).
QString LoadWorkingTables(TableStore &store, const QString &workFolder, StartupMessages &messages);

// Where a damaged working file is kept: beside it, under a name no load or tidy-up touches.
QString DamagedCopyPath(const QString &filePath);
