/*
 * Gives reports two destinations that create no file: one gathers the bytes in memory and writes
 * them to a stream on Publish, the other discards them.
 */
#include "run/console_report.h"

#include <string>

namespace fileroll {

namespace {

class Held final : public TempFile {
 public:
  // Keeps a reference, so the stream must outlive the report.
  explicit Held(std::ostream& console) : console_(console) {}

  Status Append(std::string_view data) override {
    bytes_.append(data);
    return Status::Ok();
  }
  Status Sync() override { return Status::Ok(); }
  Status Publish() override {
    console_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    console_.flush();
    // Tested after the flush, so that a failure to pass on buffered bytes counts too.
    if (!console_) return Status::Failed("standard output", "the report could not be written whole");
    return Status::Ok();
  }

 private:
  std::ostream& console_;
  std::string bytes_;
};

class Dropped final : public TempFile {
 public:
  Status Append(std::string_view) override { return Status::Ok(); }
  Status Sync() override { return Status::Ok(); }
  Status Publish() override { return Status::Ok(); }
};

}  // namespace

std::unique_ptr<TempFile> PostOnlyReport() { return std::make_unique<Dropped>(); }

std::unique_ptr<TempFile> ConsoleReport(std::ostream& console) { return std::make_unique<Held>(console); }

}  // namespace fileroll
