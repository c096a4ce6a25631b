#pragma once

#include <QString>
#include <functional>

// Runs `child` in a forked process, for cases that change the process itself (resource limits
// such as a full disk or no free file handle), and returns the text it gave; a child that died
// of a signal says so instead.
QString replyOfChild(const std::function<QString()> &child);
