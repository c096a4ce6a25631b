#include "data/BtreeSplice.h"

#include <sqlite3.h>

#include <cstring>
#include <thread>
#include <vector>

#include "data/DatabaseError.h"

// Layout of the file as https://www.sqlite.org/fileformat2.html describes it: a 100-byte
// header on page 1; b-tree pages with an 8-byte (leaf) or 12-byte (interior) header, then
// 2-byte cell offsets; an index cell holds a 4-byte left child (interior pages only), the
// payload size as a varint, the payload's local part and, when the payload does not fit, the
// number of its first overflow page.

namespace BtreeSplice {

void EngineFree::operator()(unsigned char *bytes) const
{
    sqlite3_free(bytes);
}

namespace {

constexpr unsigned char kInteriorIndex = 0x02;
constexpr unsigned char kLeafIndex = 0x0A;

unsigned be16(const unsigned char *p)
{
    return (unsigned(p[0]) << 8) | p[1];
}
unsigned be32(const unsigned char *p)
{
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}
void putBe32(unsigned char *p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

[[noreturn]] void fail(const QString &why)
{
    throw DatabaseError(QStringLiteral("Index pages cannot be joined: %1").arg(why));
}

struct Geometry {
    unsigned pageSize = 0;
    unsigned usable = 0;
    unsigned pages = 0;
};

Geometry geometryOf(ImageView image)
{
    const unsigned char *h = image.bytes;
    if (image.size < 512 || !h || std::memcmp(h, "SQLite format 3", 16) != 0)
        fail(QStringLiteral("not a database image"));
    Geometry g;
    g.pageSize = be16(h + 16) == 1 ? 65536u : be16(h + 16);
    if (g.pageSize < 512 || (g.pageSize & (g.pageSize - 1)) != 0 || image.size % g.pageSize != 0)
        fail(QStringLiteral("bad page size"));
    g.usable = g.pageSize - h[20];
    g.pages = unsigned(image.size / g.pageSize);
    if (be32(h + 52) != 0)
        fail(QStringLiteral("the image keeps pointer-map pages"));
    return g;
}

// Copies the trees page by page, giving each page the next free number of the result.
class TreeCopy {
public:
    TreeCopy(ImageView source, const Geometry &g, unsigned char *out, unsigned firstFree)
        : m_source(source.bytes), m_g(g), m_out(out), m_next(firstFree),
          m_taken(size_t(g.pages) + 1, false)
    {
        // Local payload limits of an index cell.
        m_maxLocal = (m_g.usable - 12) * 64 / 255 - 23;
        m_minLocal = (m_g.usable - 12) * 32 / 255 - 23;
    }

    unsigned copyTree(unsigned root)
    {
        const unsigned newRoot = take(root);
        while (!m_pending.empty()) {
            const auto [from, to] = m_pending.back();
            m_pending.pop_back();
            copyIndexPage(from, to);
        }
        return newRoot;
    }
    unsigned next() const { return m_next; }

private:
    // A page of the source not yet taken: its number in the result, its copy left for later.
    unsigned take(unsigned page)
    {
        if (page < 2 || page > m_g.pages)
            fail(QStringLiteral("page %1 is outside the image").arg(page));
        if (m_taken[page])
            fail(QStringLiteral("page %1 is used twice").arg(page));
        const unsigned to = claim(page);
        m_pending.push_back({page, to});
        return to;
    }
    bool claimable(unsigned page) const { return page >= 2 && page <= m_g.pages && !m_taken[page]; }
    // Marks a claimable page taken and gives it the next number of the result.
    unsigned claim(unsigned page)
    {
        m_taken[page] = true;
        return m_next++;
    }
    unsigned char *outPage(unsigned page) { return m_out + size_t(page - 1) * m_g.pageSize; }
    const unsigned char *sourcePage(unsigned page) const
    {
        return m_source + size_t(page - 1) * m_g.pageSize;
    }

    void copyIndexPage(unsigned from, unsigned to)
    {
        unsigned char *page = outPage(to);
        std::memcpy(page, sourcePage(from), m_g.pageSize);
        const unsigned char type = page[0];
        if (type != kInteriorIndex && type != kLeafIndex)
            fail(QStringLiteral("page %1 is no index page").arg(from));
        const bool interior = type == kInteriorIndex;
        const unsigned headerSize = interior ? 12 : 8;
        const unsigned cells = be16(page + 3);
        if (headerSize + 2 * cells > m_g.usable)
            fail(QStringLiteral("page %1 has too many cells").arg(from));
        for (unsigned i = 0; i < cells; ++i) {
            unsigned at = be16(page + headerSize + 2 * i);
            if (at < headerSize + 2 * cells || at + (interior ? 5 : 1) > m_g.usable)
                fail(QStringLiteral("page %1 has a cell outside it").arg(from));
            if (interior) {
                putBe32(page + at, take(be32(page + at)));
                at += 4;
            }
            quint64 payload = 0;
            at += readVarint(page, at, &payload, from);
            relinkOverflow(page, at, payload, from);
        }
        if (interior)
            putBe32(page + 8, take(be32(page + 8)));
    }

    unsigned readVarint(const unsigned char *page, unsigned at, quint64 *value, unsigned from)
    {
        quint64 v = 0;
        for (unsigned i = 0; i < 9; ++i) {
            if (at + i >= m_g.usable)
                fail(QStringLiteral("page %1 has a cell outside it").arg(from));
            const unsigned char b = page[at + i];
            if (i == 8) {
                *value = (v << 8) | b;
                return 9;
            }
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) {
                *value = v;
                return i + 1;
            }
        }
        return 9;
    }

    // A payload larger than the page keeps continues on a chain of overflow pages.
    void relinkOverflow(unsigned char *page, unsigned at, quint64 payload, unsigned from)
    {
        if (payload <= m_maxLocal) {
            if (at + payload > m_g.usable)
                fail(QStringLiteral("page %1 has a cell outside it").arg(from));
            return;
        }
        const quint64 rest = (payload - m_minLocal) % (m_g.usable - 4);
        const quint64 local = m_minLocal + rest <= m_maxLocal ? m_minLocal + rest : m_minLocal;
        if (at + local + 4 > m_g.usable)
            fail(QStringLiteral("page %1 has a cell outside it").arg(from));
        unsigned char *link = page + at + local;
        quint64 left = payload - local;
        while (left > 0) {
            const unsigned source = be32(link);
            if (!claimable(source))
                fail(QStringLiteral("page %1 has a broken overflow chain").arg(from));
            const unsigned to = claim(source);
            putBe32(link, to);
            unsigned char *overflow = outPage(to);
            std::memcpy(overflow, sourcePage(source), m_g.pageSize);
            left -= std::min<quint64>(left, m_g.usable - 4);
            if (left == 0 && be32(overflow) != 0)
                fail(QStringLiteral("page %1 has a broken overflow chain").arg(from));
            link = overflow;
        }
    }

    const unsigned char *m_source;
    Geometry m_g;
    unsigned char *m_out;
    unsigned m_next;
    std::vector<bool> m_taken;
    std::vector<std::pair<unsigned, unsigned>> m_pending;
    unsigned m_maxLocal = 0;
    unsigned m_minLocal = 0;
};

} // namespace

unsigned pageCount(ImageView image)
{
    return image.size >= 100 ? be32(image.bytes + 28) : 0;
}

Image appendIndexTrees(ImageView target, ImageView source, QList<Tree> &trees)
{
    const Geometry t = geometryOf(target);
    const Geometry s = geometryOf(source);
    const unsigned char *th = target.bytes;
    const unsigned char *sh = source.bytes;
    if (t.pageSize != s.pageSize || th[20] != sh[20])
        fail(QStringLiteral("the page sizes differ"));
    if (be32(th + 56) != be32(sh + 56) || be32(th + 44) != be32(sh + 44))
        fail(QStringLiteral("the text encodings or file formats differ"));

    // At most every source page but the first is taken; the result is cut to size after.
    const size_t capacity = size_t(t.pages + s.pages) * t.pageSize;
    Image result;
    result.bytes.reset(static_cast<unsigned char *>(sqlite3_malloc64(capacity)));
    if (!result.bytes)
        fail(QStringLiteral("out of memory"));
    // The target's pages are copied on a second thread meanwhile: both copies are bound by
    // memory, and fresh memory at that.
    std::thread targetCopy([&] { std::memcpy(result.bytes.get(), th, target.size); });
    TreeCopy copy(source, s, result.bytes.get(), t.pages + 1);
    try {
        for (Tree &tree : trees)
            tree.root = copy.copyTree(tree.sourceRoot);
    } catch (...) {
        targetCopy.join();
        throw;
    }
    targetCopy.join();
    const unsigned pages = copy.next() - 1;
    result.size = size_t(pages) * t.pageSize;
    if (auto *shrunk =
            static_cast<unsigned char *>(sqlite3_realloc64(result.bytes.get(), result.size))) {
        (void)result.bytes.release();
        result.bytes.reset(shrunk);
    }

    // The stated size counts only while the version-valid-for number equals the change
    // counter; both are set so that a reader believes it.
    unsigned char *header = result.bytes.get();
    putBe32(header + 28, pages);
    std::memcpy(header + 92, header + 24, 4);
    return result;
}

} // namespace BtreeSplice
