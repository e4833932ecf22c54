/*
 * Replaces a file in one step by filling a temporary neighbour and renaming it over the target.
 * The target is examined first, which settles both whether it may be replaced and which
 * permissions the new file gets. After that the order is fixed: write, set permissions, flush,
 * close, rename, flush the folder. A failure up to the rename removes the temporary file and puts
 * the reason in why.
 */
#include "apps/terrain-tool/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace terrain_tool {

namespace {

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

bool ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (path.empty()) {
        why = "empty output path";
        return false;
    }
    struct stat old {};
    mode_t mode = 0666;
    // lstat looks at a link itself, not at what it points to, so a link fails the S_ISREG test
    // below.
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            why = path + ": is a directory";
            return false;
        }
        if (!S_ISREG(old.st_mode)) {
            why = path + ": not a regular file; not replaced";
            return false;
        }
        // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        why = path + ": " + Reason(errno);
        return false;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    const std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // Kept in the target's own folder because rename cannot cross file systems. mkstemp overwrites
    // the six X characters in place.
    std::string tmp = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp creates the file with O_EXCL: nothing already there (a planted link) is opened.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        why = path + ": cannot create a file in " + dir.string() + ": " + Reason(errno);
        return false;
    }
    // err arrives as an argument because close and unlink may change errno. Usable only while fd
    // is open, so the later steps clean up by themselves.
    auto fail = [&](const std::string& step, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());  // our own temporary file
        why = path + ": " + step + ": " + Reason(err);
        return false;
    };
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked: if 4 of 10 are accepted, the next round offers
        // the other 6.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write failed", errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // mkstemp creates the file with mode 0600, so the mode worked out above is set explicitly.
    if (::fchmod(fd, mode) != 0) return fail("cannot set permissions", errno);
    // Flushed before the rename, so that after a crash the target name does not refer to data that
    // never reached the disk.
    if (::fsync(fd) != 0) return fail("flush failed", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        why = path + ": close failed: " + Reason(err);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        why = path + ": cannot rename into place: " + Reason(err);
        return false;
    }
    // Flushing the folder makes the rename itself durable; failing that, the file is still whole.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace terrain_tool
