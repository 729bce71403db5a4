// An Env that hands every call to another one: a test derives from it and
// overrides only what it changes (the clock, a failing call), with the rest
// going to the system's Env as the program's own calls would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace fileroll {

// Each override passes its arguments unchanged to target_ and returns what comes back, with no
// state or error handling added on the way. Files, folders and locks handed out through the
// pointer arguments are therefore the ones the target supplied, and later calls on them do not
// pass through here. Likewise, when the target calls one of its own virtual methods, it reaches
// its own version, not an override in a class derived from this one. A virtual method added to Env
// needs a forwarding line here too, or calls to it will not reach the target.
class EnvWrapper : public Env {
 public:
  // `target` must outlive the wrapper.
  explicit EnvWrapper(Env& target) : target_(target) {}

  // Lets an override in a derived class reach the wrapped Env, for example to fail a first call
  // and pass on the second.
  Env& target() const { return target_; }

  Status OpenForReading(const std::string& path, std::unique_ptr<SequentialFile>* file) override {
    return target_.OpenForReading(path, file);
  }
  Status List(const std::string& path, Listing* listing) override { return target_.List(path, listing); }
  Status OpenFolder(const std::string& path, std::unique_ptr<Folder>* folder) override {
    return target_.OpenFolder(path, folder);
  }
  Status Lock(const std::string& path, std::unique_ptr<LockedFile>* file) override {
    return target_.Lock(path, file);
  }
  Status NewScratchFile(const std::string& folder, std::unique_ptr<ScratchFile>* file) override {
    return target_.NewScratchFile(folder, file);
  }
  Status NewTempFile(const std::string& target, std::unique_ptr<TempFile>* file) override {
    return target_.NewTempFile(target, file);
  }
  Status RemoveFile(const std::string& path) override { return target_.RemoveFile(path); }
  Status SyncFolder(const std::string& path) override { return target_.SyncFolder(path); }
  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    return target_.RenameNoReplace(from, to);
  }
  Status SameFile(const std::string& a, const std::string& b, bool* same) override {
    return target_.SameFile(a, b, same);
  }
  Status CurrentFolder(std::string* folder) override { return target_.CurrentFolder(folder); }
  Status CheckWritableFolder(const std::string& path) override { return target_.CheckWritableFolder(path); }
  Status WriteTarget(const std::string& path, std::string* target) override { return target_.WriteTarget(path, target); }
  Status AppendLine(const std::string& path, std::string_view line) override { return target_.AppendLine(path, line); }
  LocalTime Now() override { return target_.Now(); }
  std::int64_t FreeSpace(int drive) override { return target_.FreeSpace(drive); }
  std::string ProgramDir(const char* argv0) override { return target_.ProgramDir(argv0); }
  std::string Variable(const char* name) override { return target_.Variable(name); }
  unsigned Cores() override { return target_.Cores(); }

 private:
  // Not owned. Being a reference, it is bound once and cannot be pointed at another Env later.
  Env& target_;
};

}  // namespace fileroll
