#include "xls/ReplacedFileRemoval.h"

#include <QFile>
#include <QtGlobal>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#if defined(Q_OS_UNIX)
// Closes the descriptors it is given, on one thread kept for the whole run. A file whose name
// is gone lives on while a descriptor to it is open, and the system frees its blocks at the
// last close; a descriptor still waiting at exit is closed by the system then.
class Closer {
public:
    // The one closer, or nullptr when no thread could be had.
    static Closer *instance()
    {
        // Never destroyed: its thread runs until the process ends.
        static Closer *const closer = []() -> Closer * {
            auto *made = new Closer;
            try {
                std::thread([made] { made->run(); }).detach();
            } catch (const std::system_error &) {
                delete made;
                return nullptr;
            }
            return made;
        }();
        return closer;
    }

    void close(int fd)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.push_back(fd);
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::vector<int> closing;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_waiting.empty(); });
                closing.swap(m_waiting);
            }
            for (const int fd : closing)
                ::close(fd);
            closing.clear();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<int> m_waiting;
};
#endif

} // namespace

bool removeReplacedFile(const QByteArray &name)
{
#if defined(Q_OS_UNIX)
    Closer *const closer = Closer::instance();
    const int fd = closer ? ::open(name.constData(), O_RDONLY | O_CLOEXEC) : -1;
    const bool removed = ::unlink(name.constData()) == 0;
    if (fd >= 0) {
        try {
            closer->close(fd);
        } catch (...) {
            ::close(fd); // no room to queue it
        }
    }
    return removed;
#else
    return QFile::remove(QFile::decodeName(name));
#endif
}
