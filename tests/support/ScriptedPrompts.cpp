/*
 * Implements the scripted test doubles. ScriptedPrompts appends every call to shown with a kind
 * tag. confirm and askSaveFileName take their answers from the front of their queues, and when a
 * queue is empty they answer false or an empty name. RecordingShell lists each request and returns
 * the shared answer flag.
 */
#include "support/ScriptedPrompts.h"

bool ScriptedPrompts::confirm(const QString &text)
{
    shown.push_back({QStringLiteral("confirm"), text});
    // An unscripted question is answered No, and it is still recorded above.
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

void ScriptedPrompts::info(const QString &text)
{
    shown.push_back({QStringLiteral("info"), text});
}

void ScriptedPrompts::error(const QString &text)
{
    shown.push_back({QStringLiteral("error"), text});
}

void ScriptedPrompts::message(const QString &text)
{
    shown.push_back({QStringLiteral("message"), text});
}

QString ScriptedPrompts::askSaveFileName(const QString &caption, const QString &defaultName,
                                         const QString &, const QString &)
{
    shown.push_back({QStringLiteral("save"), caption});
    // The default name is kept so a test can check what the dialog would have offered.
    lastDefaultName = defaultName;
    if (saveFileNames.empty())
        return {};
    QString name = saveFileNames.front();
    saveFileNames.pop_front();
    return name;
}

QStringList ScriptedPrompts::texts(const QString &kind) const
{
    QStringList result;
    // Keeps the order in which the prompts were shown.
    for (const auto &s : shown)
        if (s.kind == kind)
            result << s.text;
    return result;
}

bool RecordingShell::openDocument(const QString &filePath)
{
    openedDocuments << filePath;
    return answer;
}

bool RecordingShell::openUrl(const QString &url)
{
    openedUrls << url;
    return answer;
}

bool RecordingShell::startProgram(const QString &programPath)
{
    startedPrograms << programPath;
    // The hook runs before the answer is returned, so it can act as the started program would.
    if (onStart)
        onStart(programPath);
    return answer;
}
