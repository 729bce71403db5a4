#include "intake/seen_list.h"

// Placeholder until the seen-list lands: nothing is ever seen or recorded.
namespace fileroll {
SeenList::~SeenList() = default;
SeenList::Status SeenList::Open(const std::string&) { return Status::Ok; }
bool SeenList::IsOpen() const { return false; }
bool SeenList::Contains(std::string_view) const { return false; }
void SeenList::Record(std::string_view) {}
bool SeenList::Commit() { return true; }
}  // namespace fileroll
