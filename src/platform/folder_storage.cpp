#include "platform/folder_storage.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

FolderStorage::FolderStorage(fs::path dir) : dir_(std::move(dir)) {
    std::error_code ec;
    fs::create_directories(dir_, ec); // a folder we cannot make shows up as failed writes
}

bool FolderStorage::validName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool FolderStorage::exists(std::string_view name) const {
    std::error_code ec;
    return validName(name) && fs::is_regular_file(dir_ / fs::path(name), ec);
}

std::optional<std::string> FolderStorage::read(std::string_view name) const {
    if (!exists(name)) return std::nullopt;
    std::ifstream in(dir_ / fs::path(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

namespace {
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}
} // namespace

bool FolderStorage::write(std::string_view name, std::string_view bytes) {
    if (!validName(name)) return false;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    // The new contents go to a hidden file beside the old one; only a complete, synced file is
    // renamed over it, so a crash or a full disk leaves the old file as it was.
    static std::atomic<unsigned> serial{0};
    const fs::path target = dir_ / fs::path(name);
    std::string tempName = ".";
    tempName.append(name).append(".tmp").append(std::to_string(::getpid()));
    tempName.append("-").append(std::to_string(serial++));
    const fs::path temp = dir_ / tempName;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; failing here loses nothing already written.
    int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

fs::path FolderStorage::playerDataDir() {
    // A relative XDG_DATA_HOME is to be ignored, as the base-directory convention says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "eyebounce";
    fs::path home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    else
        home = fs::current_path();
    return home / ".local" / "share" / "eyebounce";
}
