#pragma once

#include <QString>

// The anchor of the import figures: the sqlite3 shell importing "ExportPrice.csv" and
// "ExportClass.csv" of the folder (with a trailing separator) into tables with the same indexes
// and saving them as one file. Wall time in milliseconds.
double sqliteShellImportMilliseconds(const QString &folder);
