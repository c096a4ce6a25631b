/*
 * Forks a child that runs the callback and writes its UTF-8 text into a pipe; the parent reads to
 * end of file, then reaps it.
 */
#include "ChildReply.h"

#include <QByteArray>
#include <sys/wait.h>
#include <unistd.h>

QString replyOfChild(const std::function<QString()> &child)
{
    int out[2];
    if (pipe(out) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        const QByteArray bytes = child().toUtf8();
        if (write(out[1], bytes.constData(), size_t(bytes.size())) < 0)
            _exit(2);
        _exit(0);
    }
    // Closing the parent's write end lets read report end of file once the child exits.
    close(out[1]);
    QByteArray reply;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, int(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("the child died of signal %1").arg(WTERMSIG(status));
    return QString::fromUtf8(reply);
}
