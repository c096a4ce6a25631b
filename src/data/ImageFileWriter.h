#pragma once

#include <QByteArrayView>
#include <QString>

#include "data/BtreeSplice.h"

// Writes a database image to a working file while the image is still being built: the pages
// the builder reports final are written at once and the system starts putting them on disk,
// so that little is left to wait for when the image is complete. finish() then writes the
// pages not written yet and the first page, compares every page written early with the
// finished image (rewriting any that differ, whatever the reason), and makes the file durable.
class ImageFileWriter {
public:
    explicit ImageFileWriter(const QString &path);
    // A file never finished is removed.
    ~ImageFileWriter();
    ImageFileWriter(const ImageFileWriter &) = delete;
    ImageFileWriter &operator=(const ImageFileWriter &) = delete;

    // The pages of the image after the first one are final (called from one thread at a time).
    // A failure is kept for finish().
    void pagesFinal(BtreeSplice::ImageView image, unsigned pageSize);
    // Raises a WorkingFileError (and leaves no file) when the medium refuses the bytes.
    void finish(QByteArrayView image);

private:
    QString m_path;
    int m_fd = -1;
    size_t m_writtenEnd = 0; // bytes from the start of the image handled early (page 1 aside)
    QString m_failure;
    bool m_finished = false;
};
