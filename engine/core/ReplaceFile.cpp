/*
 * Runs the replacing write as one straight line of steps, with all failures leaving through a
 * single local exit that closes, unlinks and reports. CreateTemporary supplies a file this call
 * alone owns, and the target's name is not touched until the final rename. Flushing comes before
 * that rename so the new name does not appear ahead of its data.
 */
#include "engine/core/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace engine {

namespace {

// A new file beside `target`, created exclusively: an existing name (a link among them) is
// never opened. -1 with errno set when none can be made.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& tmp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = target;
        // The process id separates processes and the counter separates threads and retries, giving
        // names such as "prefs.tmp.4211.0". A name already taken moves on to the next number;
        // other errors end the search at once.
        tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& target, std::string_view data, const char*& failedStep,
                 const std::function<bool(ReplaceStep)>& failAt) {
    auto injected = [&](ReplaceStep s) { return failAt && failAt(s); };
    std::filesystem::path tmp;
    auto fail = [&](const char* step, int fd) {
        // close and unlink may overwrite errno, so the cause is held across them.
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        if (!tmp.empty()) ::unlink(tmp.c_str());  // our own new file, never another name
        errno = saved;
        failedStep = step;
        return false;
    };
    // An injected failure sets no errno of its own, so EIO is preset here and before the later
    // steps.
    errno = EIO;
    if (injected(ReplaceStep::OpenTemp)) return fail("open", -1);
    const int fd = CreateTemporary(target, tmp);
    if (fd < 0) {
        // The last name tried was not created by this call, and clearing it keeps fail from
        // unlinking it.
        tmp.clear();
        return fail("open", -1);
    }
    errno = EIO;
    if (injected(ReplaceStep::Write)) {
        (void)!::write(fd, data.data(), data.size() / 2);
        return fail("write", fd);
    }
    // A write may accept only part: of 10000 bytes, if 4096 go in, the next call starts at offset
    // 4096 with 5904 left.
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write", fd);
        }
        done += static_cast<std::size_t>(n);
    }
    errno = EIO;
    if (injected(ReplaceStep::Flush) || ::fsync(fd) != 0) return fail("flush", fd);
    errno = EIO;
    if (injected(ReplaceStep::Close)) return fail("close", fd);
    if (::close(fd) != 0) return fail("close", -1);
    errno = EIO;
    if (injected(ReplaceStep::Rename) || ::rename(tmp.c_str(), target.c_str()) != 0) return fail("rename", -1);
    return true;
}

}  // namespace engine
