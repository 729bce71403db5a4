// The program's one way to the operating system: files, folders, the clock,
// free space and the process's surroundings. The run reaches the system only
// through an Env, so a test can hand it one that keeps files in memory and
// fails any call it chooses.
//
// Every call that can fail returns a Status naming the path it was given.
// NotFound means there is nothing of that name (ENOENT, ENOTDIR); NotRegular
// that the name is a folder, FIFO or device where a file was wanted; every
// other failure is Failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "platform/clock.h"
#include "platform/packed_names.h"

namespace fileroll {

// What a folder listing tells of an entry without looking at it.
enum class EntryType : std::uint8_t {
  kUnknown,     // a symbolic link, or the system does not say: stat it
  kRegular,     // a regular file
  kNotRegular,  // a folder, FIFO, device or socket
};

struct Listing {
  PackedNames names;             // "." and ".." left out, in the system's order
  std::vector<EntryType> types;  // one per name
};

// A regular file open for reading from its start; closed when destroyed.
class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
  // Reads up to `n` bytes; `*got` is 0 only at the end of the file.
  virtual Status Read(char* buffer, std::size_t n, std::size_t* got) = 0;
  // The length the file had when it was opened.
  virtual std::int64_t Length() const = 0;
};

// A folder held open while its files are opened or looked at many times by
// name: a TIC folder of a hundred thousand files is then not walked down
// from its path again for each of them. The system's folders may be opened
// and looked at from several threads at once.
class Folder {
 public:
  virtual ~Folder() = default;
  virtual Status List(Listing* listing) = 0;
  // Opens the regular file `name` of the folder (symbolic links followed);
  // the file must not outlive the folder.
  virtual Status Open(const std::string& name, std::unique_ptr<SequentialFile>* file) = 0;
  // The length of the regular file `name` (symbolic links followed). On
  // Windows a file that another program holds open for writing is NotFound:
  // it has not fully arrived.
  virtual Status Length(const std::string& name, std::int64_t* length) = 0;
};

// The seen-list: a regular file open for reading and writing under an
// exclusive advisory lock, released when the object is destroyed.
// Transfers are whole: a read past the end fails. It may be read from
// several threads at once.
class LockedFile {
 public:
  virtual ~LockedFile() = default;
  virtual Status Length(std::int64_t* length) = 0;
  virtual Status ReadAt(std::int64_t offset, char* buffer, std::size_t n) = 0;
  virtual Status WriteAt(std::int64_t offset, std::string_view data) = 0;
  virtual Status Truncate(std::int64_t length) = 0;
  virtual Status Sync() = 0;
};

// A scratch file without a name: gone when destroyed or when the process
// dies, and its space with it. Transfers are whole. The system's scratch
// files may be read from several threads at once.
class ScratchFile {
 public:
  virtual ~ScratchFile() = default;
  virtual Status WriteAt(std::int64_t offset, std::string_view data) = 0;
  virtual Status ReadAt(std::int64_t offset, char* buffer, std::size_t n) = 0;
};

// A file written in the background of the one it is to replace: without a
// name while the system allows it, and put in place whole by Publish.
// Destroyed before Publish, it leaves nothing behind.
class TempFile {
 public:
  virtual ~TempFile() = default;
  virtual Status Append(std::string_view data) = 0;
  // The same with bytes the file may keep instead of copying them.
  virtual Status AppendOwned(std::string&& data) { return Append(data); }
  virtual Status Sync() = 0;
  // Closes the file and puts it in place of its target in one step (the
  // rename replaces an earlier file of that name).
  virtual Status Publish() = 0;
};

class Env {
 public:
  virtual ~Env() = default;

  virtual Status OpenForReading(const std::string& path, std::unique_ptr<SequentialFile>* file) = 0;
  // `path` ends with the separator or is empty for the current folder.
  virtual Status List(const std::string& path, Listing* listing) = 0;
  // Opens a folder that can be listed: NotFound when it is missing, Failed
  // when it is no folder or cannot be read.
  virtual Status OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) = 0;
  // Opens `path` for update, creating it empty when missing, and locks it
  // without waiting: Locked when another run holds it.
  virtual Status Lock(const std::string& path, std::unique_ptr<LockedFile>* file) = 0;
  // A scratch file in `folder` (ending with the separator, or empty).
  virtual Status NewScratchFile(const std::string& folder, std::unique_ptr<ScratchFile>* file) = 0;
  // A temporary file in the folder of `target`, to replace `target`. Where
  // the file must have a name, the name is `target` followed by
  // kTempFileMark and six characters.
  virtual Status NewTempFile(const std::string& target, std::unique_ptr<TempFile>* file) = 0;
  // Removes a file (never a folder): NotFound when there was none.
  virtual Status RemoveFile(const std::string& path) = 0;
  // Makes the folder's entries (a rename into it) durable.
  virtual Status SyncFolder(const std::string& path) = 0;
  // Gives the file `from` the name `to`, never over an existing file:
  // Failed with "File exists" when `to` is taken. One step where the file
  // system can; where it cannot (some network file systems), `to` is made
  // a second name of the file and then `from` removed, so that a kill or a
  // failure between the two leaves both names on the one file.
  virtual Status RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // Whether the names `a` and `b` are one file (two links to it): NotFound
  // when either is missing.
  virtual Status SameFile(const std::string& a, const std::string& b, bool* same) = 0;
  // The current folder's absolute path, with its final separator.
  virtual Status CurrentFolder(std::string* folder) = 0;
  // Ok when `path` is a folder this process may create files in.
  virtual Status CheckWritableFolder(const std::string& path) = 0;
  // The file that a file written at `path` is to replace: `path` itself, or
  // where the symbolic links at `path` lead (a link's relative target counts
  // from the link's folder; a dangling link leads to the file to be made),
  // so that a link is written through and never replaced. NotRegular when
  // that is a device, FIFO or socket, which no file may replace. Windows
  // gives `path`.
  virtual Status WriteTarget(const std::string& path, std::string* target) = 0;
  // Appends `line` to the file at `path` (made when missing) in one write
  // at its end, so that the lines of runs at work at once never mix: a log.
  virtual Status AppendLine(const std::string& path, std::string_view line) = 0;

  virtual LocalTime Now() = 0;
  // Bytes free on drive `drive` (0 = the current one, 1 = A, ...), or -1
  // when the number names no drive or it cannot be read. On Unix only drive
  // 0 exists: the file system of the current folder.
  virtual std::int64_t FreeSpace(int drive) = 0;
  // The program's folder with its final separator, or empty (see
  // program_path.h).
  virtual std::string ProgramDir(const char* argv0) = 0;
  // The value of an environment variable; empty when unset.
  virtual std::string Variable(const char* name) = 0;
  // How many threads may work at once: the cores the process may run on.
  // Any Env but the system's says 1 unless it chooses otherwise, so that a
  // test's stand-in sees its calls in one order.
  virtual unsigned Cores() { return 1; }
};

// What follows a report's name in the name of its temporary file.
inline constexpr std::string_view kTempFileMark = ".fileroll-";

// The operating system itself.
Env& SystemEnv();

}  // namespace fileroll
