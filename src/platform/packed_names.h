// Names kept back to back in one buffer: a million short file names cost
// about half of what a string apiece would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fileroll {

class PackedNames {
 public:
  // Room for `count` names of `bytes` in all.
  void Reserve(std::size_t count, std::size_t bytes);
  void Add(std::string_view name);
  // Adds every name of `other`, in its order.
  void AddAll(const PackedNames& other);

  std::size_t size() const { return starts_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  // All the names back to back: name i is bytes().substr(start(i), size).
  std::string_view bytes() const { return bytes_; }
  std::uint32_t start(std::size_t i) const { return starts_[i]; }

 private:
  std::string bytes_;
  std::vector<std::uint32_t> starts_{0};  // where each name starts, and the end
};

// Puts the positions into the byte-wise order of the names there.
void SortByteWise(const PackedNames& names, std::vector<std::uint32_t>& positions);

// The names at the given positions, in that order, packed.
PackedNames Picked(const PackedNames& names, const std::vector<std::uint32_t>& positions);

}  // namespace fileroll
