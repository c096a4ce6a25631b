#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <memory>

// Database images (the bytes of an SQLite database file) and the one operation on them that
// SQL cannot do: moving the index trees built in one database into another that holds the
// same table with the same rows. Two threads can then build half of a table's indexes each,
// in two connections, and the halves be joined at the cost of a page copy.
namespace BtreeSplice {

// Bytes allocated by the engine's allocator, so that the engine can take them over
// (sqlite3_deserialize with SQLITE_DESERIALIZE_FREEONCLOSE).
struct EngineFree {
    void operator()(unsigned char *bytes) const;
};
using EngineBytes = std::unique_ptr<unsigned char[], EngineFree>;

// Bytes of an image someone else keeps (a connection's in-memory database).
struct ImageView {
    const unsigned char *bytes = nullptr;
    size_t size = 0;
};

struct Image {
    EngineBytes bytes;
    size_t size = 0;
    ImageView view() const { return {bytes.get(), size}; }
};

// An index tree of the source image and the page its root got in the result.
struct Tree {
    QString name;
    unsigned sourceRoot = 0;
    unsigned root = 0;
};

// Returns a new image: the target's pages, then the pages of each listed index tree of the
// source renumbered to follow them (their roots filled in). The two images must have the
// same page size, text encoding and file format; the trees are checked while they are read
// (page types, cell offsets, page numbers, each page taken once), and anything amiss raises a
// DatabaseError. The caller registers the trees in the result's schema table.
Image appendIndexTrees(ImageView target, ImageView source, QList<Tree> &trees);

// The page count the image's header states.
unsigned pageCount(ImageView image);

} // namespace BtreeSplice
