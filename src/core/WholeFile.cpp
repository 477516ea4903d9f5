#include "core/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <string>
#include <variant>

#include "core/FileDescriptor.h"

namespace mobirel {

namespace {

// How many links a path may lead through, as the kernel allows.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a write to `path` replaces: the file itself, or the end of its chain of links (a
// file that need not exist yet); an error number when that is no regular file.
std::variant<std::string, int> ResolveTarget(std::string path) {
  if (path.empty())
    return ENOENT;
  if (path.back() == '/')
    return kNotARegularFile;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
      return errno == ENOENT ? std::variant<std::string, int>(path) : errno;
    if (!S_ISLNK(status.st_mode))
      return S_ISREG(status.st_mode) ? std::variant<std::string, int>(path) : kNotARegularFile;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
    if (length < 0)
      return errno;
    const std::string leadsTo(link, static_cast<std::size_t>(length));
    path = leadsTo.front() == '/' ? leadsTo : FolderOf(path) + '/' + leadsTo;
  }
  return ELOOP;
}

int WriteAll(int fd, QByteArrayView bytes) {
  const char* at = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (written == 0)
      return ENOSPC;
    at += written;
    left -= written;
  }
  return 0;
}

// ".resultats.csv.k3j9a2.tmp" beside the target; a long name is cut so that the
// temporary's stays within what a folder takes.
std::string HiddenName(const std::string& folder, const std::string& name) {
  return folder + "/." + name.substr(0, 200) + '.' +
         QByteArray::number(QRandomGenerator::global()->generate(), 36).toStdString() + ".tmp";
}

// Where the new content is written: a file of the target's folder, nameless when the
// disk allows it; `named` is its name when it has one.
struct Temporary {
  int fd = -1;
  std::string named;
  int error = 0;
};

Temporary OpenTemporary(const std::string& folder, const std::string& name, mode_t mode) {
  const int nameless = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (nameless >= 0)
    return {nameless, {}, 0};
  // Disks that know no nameless file say so in one of these ways.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    return {-1, {}, errno};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = HiddenName(folder, name);
    const int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0)
      return {fd, std::move(candidate), 0};
    if (errno != EEXIST)
      return {-1, {}, errno};
  }
  return {-1, {}, EEXIST};
}

// Gives the nameless file `fd` a hidden name in `folder`, for the rename; 0 or the error.
int NameTemporary(int fd, const std::string& folder, const std::string& name, std::string& named) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = HiddenName(folder, name);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno != EEXIST && ::linkat(fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0)) {
      named = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}

void SyncFolder(const std::string& folder) {
  // Some disks cannot sync a folder; the file itself is on the disk by then.
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0)
    (void)::fsync(fd.get());
}

}  // namespace

FileOutcome CheckWritableTarget(const QString& path) {
  const auto resolved = ResolveTarget(QFile::encodeName(path).toStdString());
  if (const int* error = std::get_if<int>(&resolved))
    return {*error};
  const std::string& target = std::get<std::string>(resolved);
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
    return {errno};
  return {};
}

FileOutcome WriteWholeFile(const QString& path, std::initializer_list<QByteArrayView> pieces,
                           FileSync sync) {
  const auto resolved = ResolveTarget(QFile::encodeName(path).toStdString());
  if (const int* error = std::get_if<int>(&resolved))
    return {*error};
  const std::string& target = std::get<std::string>(resolved);
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && ::access(target.c_str(), W_OK) != 0)
    return {errno};
  Temporary temporary = OpenTemporary(folder, name, replacing ? (old.st_mode & 07777) : 0666);
  if (temporary.fd < 0)
    return {temporary.error};
  FileDescriptor fd(temporary.fd);
  std::string& named = temporary.named;
  const auto fail = [&named](int error) {
    if (!named.empty())
      ::unlink(named.c_str());
    return FileOutcome{error};
  };
  if (replacing) {
    // The umask narrowed the new file's permissions; the old file's are kept. Its owner
    // too when the program may give it (as root), else the writer's.
    (void)::fchmod(fd.get(), old.st_mode & 07777);
    if (::geteuid() == 0)
      (void)::fchown(fd.get(), old.st_uid, old.st_gid);
  }
  for (const QByteArrayView piece : pieces)
    if (const int error = WriteAll(fd.get(), piece))
      return fail(error);
  if (sync == FileSync::Durable && ::fsync(fd.get()) != 0)
    return fail(errno);
  if (named.empty())
    if (const int error = NameTemporary(fd.get(), folder, name, named))
      return fail(error);
  if (const int error = fd.Close())
    return fail(error);
  if (::rename(named.c_str(), target.c_str()) != 0)
    return fail(errno);
  if (sync == FileSync::Durable)
    SyncFolder(folder);
  return {};
}

FileOutcome WriteWholeFile(const QString& path, QByteArrayView bytes, FileSync sync) {
  return WriteWholeFile(path, {bytes}, sync);
}

}  // namespace mobirel
