#pragma once

#include <QByteArray>

// Removes a file that another file has just replaced. Its name goes at once; giving its
// blocks back to the file system, which takes about as long as writing a few hundred
// kilobytes, is left to a thread of its own, so that nobody waits for it. Returns whether the
// name is gone.
bool removeReplacedFile(const QByteArray &name);
