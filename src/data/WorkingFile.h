#pragma once

#include <functional>

#include <QList>
#include <QPair>
#include <QString>

// Replacing working files by renaming freshly written temporary files over them.
namespace WorkingFile {

// The temporary file written before the rename: same folder, so the rename is atomic.
QString temporaryPathFor(const QString &filePath);

// Renames every temporary file over its target. The targets change together: if one rename
// fails, the targets renamed so far are put back, the temporary files are removed and a
// WorkingFileError is raised; if the process dies half-way, a journal beside the first target
// lets finishInterrupted() put every target back as it was.
void replaceAll(const QList<QPair<QString, QString>> &temporaryToTarget);

// Completes what a replacement of several files that the process did not live to finish left
// in the folder: the files it had replaced get their old contents back, the files it was
// placing anew are removed, and its temporary files and its journal go. Also clears old names
// kept by a replacement that had completed and the temporary files of any save that did not
// get to its rename. Does nothing in a folder without such traces. Only for a folder no other
// process is saving in.
void finishInterrupted(const QString &folder);

void removeQuietly(const QString &filePath);

// The working files hold the customer's orders and details: for the owner's eyes only. False
// when the system refuses the change.
bool restrictToOwner(const QString &filePath);

// Writes the bytes to the file and makes them durable; a WorkingFileError (and no file) when
// the medium refuses them.
void writeBytes(const QString &filePath, const char *bytes, qint64 size);

// For the crash tests: called at each step of a replacement of several files (0 once the
// journal is written, k after the k-th rename, count + 1 once the journal is gone).
void setStepObserverForTesting(std::function<void(int step)> observer);

} // namespace WorkingFile
