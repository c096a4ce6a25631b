#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (the file dialog, the folder picker, a line edit's context menu) in Russian,
// like every text of the program, whatever language the system is set to. The message boxes
// name their buttons themselves and are not affected. Returns the installed translator (owned by
// the application), or nullptr when the translations are not installed on this system.
QTranslator *installQtRussianTranslations(QCoreApplication &app);
