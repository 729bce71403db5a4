// Where the program's support files live, and the path rules of this system.
#pragma once

#include <string>

namespace fileroll {

// The path separator of this system.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// The program's folder with its final separator, or empty. On Unix it is
// argv[0] up to its last '/': empty when the program was found through PATH,
// so the support files are then looked for in the current directory. On
// Windows it is taken from the system's full path of the program.
std::string ProgramDir(const char* argv0);

// Whether `folder` (with its final separator) is where installed programs
// live, never a node's own folder: a folder named in `searchPath` (the PATH
// variable), or one named bin or sbin. Never on Windows, where a program's
// folder is the classic home of its files.
bool IsProgramsFolder(const std::string& folder, const std::string& searchPath);

// A folder's path with its final separator added when missing (an empty
// one becomes the separator alone).
std::string WithSeparator(std::string path);

// The folder part of a file's path, with its final separator; empty for a
// bare name.
std::string FolderOf(const std::string& path);

// Whether `path` is taken from a root rather than the current folder: it
// starts with a separator (on Windows also a drive and a separator).
bool IsAbsolutePath(const std::string& path);
// `path` taken in the folder `current` (absolute, with its final
// separator): unchanged when it is absolute already, but on Windows a path
// from the root of the drive ("\\pkt") gains the drive of `current`.
std::string InFolder(const std::string& current, const std::string& path);

// An absolute path without empty, "." and ".." steps ("/a/./b/../c" is
// "/a/c"), so that two names of one place compare equal; links are not
// followed.
std::string LexicallyNormal(const std::string& path);

}  // namespace fileroll
