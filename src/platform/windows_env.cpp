// The Env of Windows, through the C runtime's descriptors where it has the
// call and the Windows API where it has not.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/descriptor.h"
#include "platform/descriptor_files.h"
#include "platform/env.h"
#include "platform/program_path.h"

namespace fileroll {

void CloseDescriptor(int fd) { _close(fd); }

namespace {

// The C runtime takes an unsigned count but returns an int, so one transfer must stay below 2^31
// for its result to fit.
constexpr unsigned kMaxTransfer = 1u << 30;

// Clips one request to the limit. Callers either loop until all is done or report how much was
// moved.
unsigned Chunk(std::size_t n) { return static_cast<unsigned>(n > kMaxTransfer ? kMaxTransfer : n); }

// Reads errno at the time of the call, so it must come directly after the call that failed.
Status Errno(const std::string& path) { return Status::FromErrno(path, errno); }

// The system calls take C strings, which end at the first NUL: a name such as "a", NUL, "b" would
// otherwise reach the file "a".
bool Nameable(const std::string& name) { return name.find('\0') == std::string::npos; }

// Writes from the descriptor's current position and goes on after a partial write until nothing is
// left.
Status WriteWhole(int fd, const std::string& path, std::string_view data) {
  while (!data.empty()) {
    const int put = _write(fd, data.data(), Chunk(data.size()));
    if (put < 0) return Errno(path);
    // Nothing written while data remains is reported as a full disk; going on could loop forever.
    if (put == 0) return Status::FromErrno(path, ENOSPC);
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return Status::Ok();
}

// The volume and index that tell a file from every other.
Status FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
  // Asking for no access rights is enough to read the identity, and sharing everything keeps this
  // brief open out of the way of other programs. Without the backup flag a folder cannot be opened
  // this way and ends as EACCES.
  HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return Status::FromErrno(path, error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES);
  }
  const bool got = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return got ? Status::Ok() : Status::FromErrno(path, EACCES);
}

// Sets the length only when the answer is true; a descriptor that cannot be examined counts as not
// regular.
bool IsRegular(int fd, std::int64_t* length) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
  *length = static_cast<std::int64_t>(st.st_size);
  return true;
}

}  // namespace

// Moves the descriptor's one file position, so two threads must not use the same descriptor here
// at once. With n at zero it succeeds without touching the file.
Status ReadWholeAt(int fd, const std::string& path, std::int64_t offset, char* buffer, std::size_t n) {
  while (n > 0) {
    if (_lseeki64(fd, offset, SEEK_SET) < 0) return Errno(path);
    const int got = _read(fd, buffer, Chunk(n));
    if (got < 0) return Errno(path);
    if (got == 0) return Status::FromErrno(path, EIO);  // the file is shorter than it said
    buffer += got;
    offset += got;
    n -= static_cast<std::size_t>(got);
  }
  return Status::Ok();
}

Status WriteWholeAt(int fd, const std::string& path, std::int64_t offset, std::string_view data) {
  // One seek is enough, since each write in WriteWhole leaves the position where the next must
  // start.
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return Errno(path);
  return WriteWhole(fd, path, data);
}

// Makes a single read, which may bring less than asked. The end of the file is a success with a
// count of zero, unlike in ReadWholeAt.
Status ReadSome(int fd, const std::string& path, char* buffer, std::size_t n, std::size_t* got) {
  const int read = _read(fd, buffer, Chunk(n));
  if (read < 0) return Errno(path);
  *got = static_cast<std::size_t>(read);
  return Status::Ok();
}

Status DescriptorLength(int fd, const std::string& path, std::int64_t* length) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0) return Errno(path);
  *length = static_cast<std::int64_t>(st.st_size);
  return Status::Ok();
}

Status TruncateDescriptor(int fd, const std::string& path, std::int64_t length) {
  // This call returns the error code itself, so errno is not consulted. A length beyond the
  // current end extends the file with zeros.
  const errno_t error = _chsize_s(fd, length);
  return error == 0 ? Status::Ok() : Status::FromErrno(path, error);
}

Status SyncDescriptor(int fd, const std::string& path) { return _commit(fd) == 0 ? Status::Ok() : Errno(path); }

namespace {

Status OpenRegular(const std::string& path, std::unique_ptr<SequentialFile>* file) {
  if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
  // Binary mode matters: text mode would turn CR LF into LF and take a Ctrl-Z as the end of the
  // file, so offsets and lengths would no longer agree.
  Descriptor fd(_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  if (fd.get() < 0) {
    const int error = errno;
    // A folder does not open as a file: it is there, but no regular file.
    struct _stat64 st;
    if (error == EACCES && _stat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR) {
      return Status::NotRegular(path);
    }
    // The _stat64 above may have changed errno. Errno needs the value from the open, and so does
    // WindowsFolder::Length, which looks at it after this returns.
    errno = error;
    return Errno(path);
  }
  std::int64_t length = 0;
  // Asks the open descriptor rather than the name, so the file checked is the very one that will
  // be read.
  if (!IsRegular(fd.get(), &length)) return Status::NotRegular(path);
  *file = std::make_unique<DescriptorSequentialFile>("", path, fd.release(), length);
  return Status::Ok();
}

// Lists the folder `path`; with `firstOnly`, stops after the first entry
// (enough to tell that it can be listed).
Status ListFolder(const std::string& path, Listing* listing, bool firstOnly = false) {
  *listing = Listing();
  WIN32_FIND_DATAA data;
  // The pattern is joined directly, so the path must end in a separator, or be empty for the
  // current folder.
  HANDLE find = FindFirstFileA((path + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return Status::Ok();  // an empty root folder
    const bool missing = error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME;
    return Status::FromErrno(path, missing ? ENOENT : EACCES);
  }
  // This start value makes a listing that stops after the first entry count as a success.
  DWORD error = ERROR_NO_MORE_FILES;
  do {
    const std::string_view name = data.cFileName;
    // In a do loop, continue goes to the condition at the bottom, so the next entry is still
    // fetched, and with firstOnly the loop ends even on ".".
    if (name == "." || name == "..") continue;
    listing->names.Add(name);
    const DWORD attributes = data.dwFileAttributes;
    // Reparse points are tested first because a link to a folder carries the directory attribute
    // as well, and the attributes describe the link, not what it leads to. Each name gets exactly
    // one type, which keeps the two lists in step.
    listing->types.push_back((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryType::kUnknown
                             : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? EntryType::kNotRegular
                                                                              : EntryType::kRegular);
  } while (!firstOnly && FindNextFileA(find, &data));
  // FindNextFileA returns zero both at the end and on a failure; only the error code tells them
  // apart, and it must be read before FindClose can change it.
  if (!firstOnly) error = GetLastError();
  FindClose(find);
  return error == ERROR_NO_MORE_FILES ? Status::Ok() : Status::FromErrno(path, EIO);
}

// Keeps the path, not an open handle, so each call looks the folder up afresh. Names are appended
// directly, so the path needs its final separator.
class WindowsFolder final : public Folder {
 public:
  explicit WindowsFolder(std::string path) : path_(std::move(path)) {}
  Status List(Listing* listing) override { return ListFolder(path_, listing); }
  Status Open(const std::string& name, std::unique_ptr<SequentialFile>* file) override {
    return OpenRegular(path_ + name, file);
  }
  // A tosser still writing a file holds it open exclusively: only an open
  // tells that, and such a file counts as missing so its TIC is held.
  Status Length(const std::string& name, std::int64_t* length) override {
    std::unique_ptr<SequentialFile> file;
    Status status = OpenRegular(path_ + name, &file);
    if (status.code() == Status::Code::kFailed && errno == EACCES) {
      return Status::NotFound(path_ + name, "in use by another program");
    }
    FILEROLL_TRY(status);
    *length = file->Length();
    return Status::Ok();
  }

 private:
  std::string path_;
};

// A transfer is a seek followed by reads or writes on one shared position. The mutex holds the two
// together, so that threads cannot move the position under each other. The folder is kept only to
// name errors.
class WindowsScratchFile final : public ScratchFile {
 public:
  WindowsScratchFile(std::string folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  Status WriteAt(std::int64_t offset, std::string_view data) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return WriteWholeAt(fd_.get(), folder_, offset, data);
  }
  Status ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ReadWholeAt(fd_.get(), folder_, offset, buffer, n);
  }

 private:
  std::string folder_;
  Descriptor fd_;
  std::mutex mutex_;
};

// Windows has no file without a name: the temporary one carries the
// target's name and kTempFileMark, for a later run to recognise.
class WindowsTempFile final : public TempFile {
 public:
  WindowsTempFile(std::string target, int fd, std::string name)
      : target_(std::move(target)), fd_(fd), name_(std::move(name)) {}
  ~WindowsTempFile() override {
    // The file must be closed before it is removed, as Windows does not delete it while this
    // descriptor is open; the member's own destructor would run too late.
    fd_.Reset();
    if (!name_.empty()) std::remove(name_.c_str());
  }
  Status Append(std::string_view data) override { return WriteWhole(fd_.get(), target_, data); }
  // Publish does not flush by itself, so a caller who needs the data on disk first must call this
  // before it.
  Status Sync() override { return SyncDescriptor(fd_.get(), target_); }
  Status Publish() override {
    // An open file cannot be renamed, and closing may still report a failed write. The descriptor
    // is released first so that it is not closed twice. After a failure here or in the rename,
    // name_ is still set and the destructor removes the temporary file.
    if (_close(fd_.release()) != 0) return Errno(target_);
    // Replaces an earlier file in one step.
    std::error_code failed;
    std::filesystem::rename(name_, target_, failed);
    if (failed) return Status::Failed(target_, failed.message());
    // An empty name tells the destructor that there is nothing left to remove.
    name_.clear();
    return Status::Ok();
  }

 private:
  std::string target_;
  Descriptor fd_;
  std::string name_;
};

class WindowsEnv final : public Env {
 public:
  Status OpenForReading(const std::string& path, std::unique_ptr<SequentialFile>* file) override {
    return OpenRegular(path, file);
  }

  Status List(const std::string& path, Listing* listing) override { return ListFolder(path, listing); }

  Status OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) override {
    Listing ignored;
    // Reading one entry makes a missing or unreadable folder fail here rather than at its first
    // use.
    FILEROLL_TRY(ListFolder(path, &ignored, /*firstOnly=*/true));
    *folder = std::make_unique<WindowsFolder>(path);
    return Status::Ok();
  }

  Status Lock(const std::string& path, std::unique_ptr<LockedFile>* file) override {
    if (!Nameable(path)) return Status::Failed(path, "invalid file name");
    Descriptor fd(_open(path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
    if (fd.get() < 0) return Errno(path);
    std::int64_t length = 0;
    if (!IsRegular(fd.get(), &length)) return Status::NotRegular(path);
    // Windows locks are mandatory, so the lock covers one byte far past any
    // real content: holders exclude each other while reads stay possible.
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd.get()));
    OVERLAPPED at{};
    // Together the two halves give offset 2^63 - 2. Windows allows a lock beyond the end of a
    // file, and the file does not grow by it.
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    // Fails at once instead of waiting when another holder has the byte. The lock belongs to this
    // open handle, so it lasts only as long as the descriptor handed to the new object stays open.
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD error = GetLastError();
      if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Status::Locked(path);
      return Status::FromErrno(path, EACCES);
    }
    *file = std::make_unique<DescriptorLockedFile>(path, fd.release());
    return Status::Ok();
  }

  Status NewScratchFile(const std::string& folder, std::unique_ptr<ScratchFile>* file) override {
    // _O_TEMPORARY deletes the file when its last handle closes.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      char name[32];
      // The longest name has 26 characters for a ten-digit process number (9 + 10 + 1 + 2 + 4), so
      // it fits with its final NUL.
      std::snprintf(name, sizeof name, "fileroll-%d-%u.tmp", _getpid(), attempt);
      const int fd = _open((folder + name).c_str(),
                           _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT | _O_TEMPORARY,
                           _S_IREAD | _S_IWRITE);
      if (fd >= 0) {
        *file = std::make_unique<WindowsScratchFile>(folder, fd);
        return Status::Ok();
      }
      // A taken name leads to the next number, which is also how several scratch files of one
      // process get along in the same folder.
      if (errno != EEXIST) break;
    }
    return Errno(folder);
  }

  Status NewTempFile(const std::string& target, std::unique_ptr<TempFile>* file) override {
    if (!Nameable(target)) return Status::FromErrno(target, ENOENT);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      char suffix[16];
      // The odd multiplier spreads process numbers over the 24 bits kept, and each attempt moves
      // on by one: process 1 tries "3779b1", then "3779b2". Unsigned overflow simply wraps.
      std::snprintf(suffix, sizeof suffix, "%06x", (static_cast<unsigned>(_getpid()) * 2654435761u + attempt) & 0xFFFFFFu);
      // Starting from the target's full path puts the file in the same folder, so Publish renames
      // within one volume.
      std::string name = target + std::string(kTempFileMark) + suffix;
      int fd = -1;
      _sopen_s(&fd, name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
               _S_IREAD | _S_IWRITE);
      if (fd >= 0) {
        *file = std::make_unique<WindowsTempFile>(target, fd, std::move(name));
        return Status::Ok();
      }
      if (errno != EEXIST) break;
    }
    return Errno(target);
  }

  Status RemoveFile(const std::string& path) override {
    if (!Nameable(path)) return Status::FromErrno(path, ENOENT);
    return std::remove(path.c_str()) == 0 ? Status::Ok() : Errno(path);
  }

  // A rename on Windows is durable once it returns.
  Status SyncFolder(const std::string&) override { return Status::Ok(); }

  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    // Without the replace flag an existing target makes the move fail, which is the promise of
    // this method. Copying is not allowed either, so a move to another volume fails too.
    // Write-through waits until the move has reached the disk.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return Status::Ok();
    const DWORD error = GetLastError();
    return Status::FromErrno(to, error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST
                                 : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                                                    : EACCES);
  }

  Status AppendLine(const std::string& path, std::string_view line) override {
    Descriptor fd(_open(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE));
    if (fd.get() < 0) return Status::FromErrno(path, errno);
    // The line goes out in one call, exactly as given: no line ending is added. A short write is
    // reported as a full disk, but the part already written stays in the file.
    const int put = _write(fd.get(), line.data(), static_cast<unsigned>(line.size()));
    if (put < 0) return Status::FromErrno(path, errno);
    if (static_cast<std::size_t>(put) != line.size()) return Status::FromErrno(path, ENOSPC);
    return Status::Ok();
  }

  // Links are rare on Windows and need rights to make: a report is written
  // at its name.
  Status WriteTarget(const std::string& path, std::string* target) override {
    *target = path;
    return Status::Ok();
  }

  // Both files must exist, or the error of the first that cannot be opened is returned with the
  // answer left false. Opening follows links, so a link and its target count as the same file.
  Status SameFile(const std::string& a, const std::string& b, bool* same) override {
    *same = false;
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    FILEROLL_TRY(FileIdentity(a, &first));
    FILEROLL_TRY(FileIdentity(b, &second));
    *same = first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
            first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
    return Status::Ok();
  }

  Status CurrentFolder(std::string* folder) override {
    // With no buffer the call returns the size including the final NUL, with one the length
    // without it: "C:\work" gives 8, then 7. A second result not below the first means the folder
    // changed to a longer one in between.
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string path(size, '\0');
    const DWORD got = size == 0 ? 0 : GetCurrentDirectoryA(size, path.data());
    if (got == 0 || got >= size) return Status::FromErrno(".", ENOENT);
    path.resize(got);
    *folder = WithSeparator(std::move(path));
    return Status::Ok();
  }

  Status CheckWritableFolder(const std::string& path) override {
    // An empty path stands for the current folder, which the system call accepts only as ".".
    const DWORD attributes = GetFileAttributesA(path.empty() ? "." : path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Status::FromErrno(path, ENOENT);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Status::FromErrno(path, ENOTDIR);
    return Status::Ok();
  }

  LocalTime Now() override { return SystemLocalTime(); }

  std::int64_t FreeSpace(int drive) override {
    if (drive < 0 || drive > 26) return -1;
    ULARGE_INTEGER free{};
    char root[] = "A:\\";
    // Drive 1 is A and drive 3 is C. Zero means the current drive and passes a null pointer, so
    // the letter computed for it is not used.
    root[0] = static_cast<char>('A' + drive - 1);
    const char* where = drive == 0 ? nullptr : root;
    // The first figure is the space available to this user, which a quota can make smaller than
    // the free space of the disk.
    if (!GetDiskFreeSpaceExA(where, &free, nullptr, nullptr)) return -1;
    return static_cast<std::int64_t>(free.QuadPart);
  }

  std::string ProgramDir(const char* argv0) override { return fileroll::ProgramDir(argv0); }

  std::string Variable(const char* name) override {
    // An unset variable and an empty one look the same to the caller.
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
  }

  unsigned Cores() override {
    const unsigned cores = std::thread::hardware_concurrency();
    // The library may answer zero when it cannot tell, so callers get at least one.
    return cores > 0 ? cores : 1;
  }
};

}  // namespace

Env& SystemEnv() {
  // Built on the first call, which the language makes safe between threads, and shared by all
  // callers until the program ends.
  static WindowsEnv env;
  return env;
}

}  // namespace fileroll

#endif  // _WIN32
