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

PackedNames Picked(const PackedNames& names, const std::vector<std::uint32_t>& positions) {
  std::size_t bytes = 0;
  for (const std::uint32_t i : positions) bytes += names[i].size();
  PackedNames packed;
  packed.Reserve(positions.size(), bytes);
  for (const std::uint32_t i : positions) packed.Add(names[i]);
  return packed;
}

}  // namespace fileroll
