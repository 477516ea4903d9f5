#pragma once

// Hostile disks for the tests of writing: a child process of the test that sees a small
// tmpfs (full, nearly full or read-only) over one folder, in a mount namespace of its own,
// and/or a file-size limit, and runs a piece of the test there. Nothing outside the child
// changes: its mounts vanish with it, and the test's own writes keep their room.
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace mobirel::testing {

struct SmallDisk {
  // A tmpfs of this size ("64k") is mounted over `folder`; empty: the folder as it is.
  std::string tmpfsSize;
  QString folder;
  // After `setup`: the tmpfs filled up to `freeBytes` left (rounded to its pages) ...
  bool fill = false;
  std::size_t freeBytes = 0;
  // ... or made read-only.
  bool readOnly = false;
  // A limit on the size of any file the child writes (SIGXFSZ ignored: the write fails).
  std::optional<rlim_t> fileSizeLimit;
  // Run in the child once the disk is mounted, before it is filled or made read-only.
  std::function<void()> setup;
};

struct ChildOutcome {
  // Empty when it ran; otherwise why the disk could not be made (the test skips).
  QString skipped;
  // What the piece of the test returned.
  QByteArray output;
  bool finished = false;
};

// The name of the filler file a full disk holds besides the test's files.
inline constexpr char kFillerName[] = ".remplissage";

namespace small_disk_detail {

inline void WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (n <= 0 && errno != EINTR)
      return;
    if (n > 0)
      done += n;
  }
}

[[noreturn]] inline void Skip(int fd, const std::string& why) {
  WriteAll(fd, QByteArray("\x01") + QByteArray::fromStdString(why) + ": " + std::strerror(errno));
  ::_exit(0);
}

inline void Fill(const QString& folder, std::size_t freeBytes) {
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(kFillerName));
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    return;
  const std::vector<char> block(64 * 1024, 'z');
  off_t size = 0;
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0)
      break;
    size += n;
  }
  // A few bytes at a time for the last page or so.
  while (::write(fd, block.data(), 1) == 1)
    ++size;
  if (freeBytes > 0)
    (void)::ftruncate(fd, size > off_t(freeBytes) ? size - off_t(freeBytes) : 0);
  ::close(fd);
}

}  // namespace small_disk_detail

// Runs `body` in a child process on `disk` and hands back what it returned; waits at most
// two minutes.
inline ChildOutcome RunOnSmallDisk(const SmallDisk& disk, const std::function<QByteArray()>& body) {
  int channel[2];
  ChildOutcome outcome;
  if (::pipe(channel) != 0) {
    outcome.skipped = QStringLiteral("no pipe");
    return outcome;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const int fd = channel[1];
    if (!disk.tmpfsSize.empty()) {
      const QByteArray folder = QFile::encodeName(disk.folder);
      const std::string options = "size=" + disk.tmpfsSize;
      if (::unshare(CLONE_NEWNS) != 0)
        small_disk_detail::Skip(fd, "no mount namespace of its own (needs root)");
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        small_disk_detail::Skip(fd, "mounts cannot be made private");
      if (::mount("tmpfs", folder.constData(), "tmpfs", 0, options.c_str()) != 0)
        small_disk_detail::Skip(fd, "no tmpfs can be mounted");
    }
    if (disk.setup)
      disk.setup();
    // Only ever a tmpfs of the child's own is filled.
    if (disk.fill && !disk.tmpfsSize.empty())
      small_disk_detail::Fill(disk.folder, disk.freeBytes);
    if (disk.readOnly && ::mount(nullptr, QFile::encodeName(disk.folder).constData(), nullptr,
                                 MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      small_disk_detail::Skip(fd, "the tmpfs cannot be made read-only");
    if (disk.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*disk.fileSizeLimit, *disk.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        small_disk_detail::Skip(fd, "no file-size limit");
    }
    small_disk_detail::WriteAll(fd, QByteArray("\x02") + body());
    ::_exit(0);
  }
  ::close(channel[1]);
  if (child < 0) {
    ::close(channel[0]);
    outcome.skipped = QStringLiteral("no child process");
    return outcome;
  }
  QByteArray received;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    pollfd wanted{channel[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&wanted, 1, int(left.count())) <= 0)
      break;
    char buffer[65536];
    const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    received.append(buffer, n);
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  outcome.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (received.startsWith('\x01'))
    outcome.skipped = QString::fromUtf8(received.mid(1));
  else if (received.startsWith('\x02'))
    outcome.output = received.mid(1);
  else
    outcome.finished = false;
  return outcome;
}

// What a program run from a child left: its status (-1 when it did not end by itself
// within a minute), standard output and standard error.
struct SpawnedRun {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

// Runs `program` with `arguments` from the child, its standard output into `stdoutPath`
// and its standard error into `stderrPath` (files the caller reads back, outside any
// small disk).
inline SpawnedRun SpawnAndWait(const QString& program, const QStringList& arguments,
                               const QString& stdoutPath, const QString& stderrPath) {
  std::vector<QByteArray> words = {QFile::encodeName(program)};
  for (const QString& argument : arguments)
    words.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  const QByteArray out = QFile::encodeName(stdoutPath);
  const QByteArray err = QFile::encodeName(stderrPath);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  SpawnedRun run;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  // Standard output may be a device (/dev/full), which is not read back.
  QFile outFile(stdoutPath);
  if (QFileInfo(stdoutPath).isFile() && !QFileInfo(stdoutPath).filePath().startsWith("/dev/") &&
      outFile.open(QIODevice::ReadOnly))
    run.out = outFile.readAll();
  QFile errFile(stderrPath);
  if (errFile.open(QIODevice::ReadOnly))
    run.err = errFile.readAll();
  return run;
}

// The entries of `folder` but the filler, each as "name type" (type "fichier", "lien",
// "dossier", "fifo", "périphérique"), sorted, one a line: a temporary left behind shows.
inline QByteArray FolderListing(const QString& folder) {
  QStringList lines;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(
           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (entry.fileName() == QLatin1String(kFillerName))
      continue;
    struct stat status {};
    QString type = QStringLiteral("?");
    if (::lstat(QFile::encodeName(entry.filePath()).constData(), &status) == 0) {
      if (S_ISLNK(status.st_mode))
        type = QStringLiteral("lien");
      else if (S_ISREG(status.st_mode))
        type = QStringLiteral("fichier");
      else if (S_ISDIR(status.st_mode))
        type = QStringLiteral("dossier");
      else if (S_ISFIFO(status.st_mode))
        type = QStringLiteral("fifo");
      else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        type = QStringLiteral("périphérique");
    }
    lines << entry.fileName() + QLatin1Char(' ') + type;
  }
  return lines.join(QLatin1Char('\n')).toUtf8();
}

// Writes `bytes` at `path`, replacing what a regular file held.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
}

// The bytes of a regular file; nothing for anything else (a FIFO would wait, a device
// give zeros for ever).
inline QByteArray ReadFile(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
    return {};
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True when a character device itself stands at `path` (not a link to one).
inline bool IsCharacterDevice(const QByteArray& path) {
  struct stat status {};
  return ::lstat(path.constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace mobirel::testing
