#pragma once

#include <QString>

class DatabaseError;

// Why a file operation failed, in words the user reads: the usual causes in Russian, anything
// rarer as the system or the engine put it.
namespace ErrorReason {

// From the system's error number (errno, std::error_code::value()).
QString ofSystem(int error, const QString &fallback);
// From a result code of the table engine.
QString ofEngine(int code, const QString &fallback);
// An error of the tables in memory as the user reads it: a refusal of the engine by its result
// code, without the engine's own English text and the statement; any other error by its text.
QString ofDatabase(const DatabaseError &error);

} // namespace ErrorReason
