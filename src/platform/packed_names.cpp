#include "platform/packed_names.h"

namespace fileroll {

void PackedNames::Reserve(std::size_t count, std::size_t bytes) {
  starts_.reserve(count + 1);
  bytes_.reserve(bytes);
}

void PackedNames::Add(std::string_view name) {
  bytes_ += name;
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

PackedNames Pack(const std::vector<std::string>& names) {
  std::size_t bytes = 0;
  for (const std::string& name : names) bytes += name.size();
  PackedNames packed;
  packed.Reserve(names.size(), bytes);
  for (const std::string& name : names) packed.Add(name);
  return packed;
}

}  // namespace fileroll
