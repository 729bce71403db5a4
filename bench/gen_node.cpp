// Writes a synthetic FidoNet node for the benchmark:
//
//   DIR/tics/           TicPath: TICS TICs
//   DIR/files/          FilesPath: the announced files, sparse
//   DIR/prog/           beside the program: areadesc.fch, dontshow.fch, templates
//   DIR/seen.dup        the seen-list to copy to prog/fileroll.dup before a run
//   DIR/viewN/          a fileroll.cfg for each view, to run from
//   DIR/admitted.lst    "TIC FILE" for every TIC a run takes in (for the floor)
//   DIR/node.info       the shape, key=value, written last
//
// Of the TICs, FRESH are not in the seen-list; the others are, among
// SEEN_LINES lines in all (the rest are old names of files long gone).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "synthetic_names.h"
#include "synthetic_tic.h"

namespace fileroll::bench {

namespace {

struct Shape {
  std::int64_t tics = 0;
  std::int64_t fresh = 0;
  std::int64_t seenLines = 0;
  std::int64_t areas = 1;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "fileroll_gen_node: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) Die(path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Die(path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) Die(path);
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) Die(path);
}

// The announced file: its length is all FileRoll looks at, so a hole serves.
void WriteSparse(const std::string& path, std::int64_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, length) != 0 || close(fd) != 0) Die(path);
}

// TIC i is fresh when i * fresh / tics steps up: exactly `fresh` of them,
// spread evenly over the folder.
bool IsFresh(const Shape& shape, std::int64_t i) {
  return (i + 1) * shape.fresh / shape.tics > i * shape.fresh / shape.tics;
}

// Busy areas get many files and most get few, as on a real hub.
std::uint64_t AreaOf(const Shape& shape, std::int64_t i) {
  const double u = static_cast<double>(Mix(static_cast<std::uint64_t>(i) ^ 0xA5A5) >> 11) /
                   9007199254740992.0;
  return static_cast<std::uint64_t>(static_cast<double>(shape.areas) * u * u);
}

// A few areas the sysop keeps out of the report, and tags of areas that no
// longer carry files.
std::vector<std::uint64_t> HiddenAreas(const Shape& shape) {
  if (shape.areas < 20) return {};
  const auto last = static_cast<std::uint64_t>(shape.areas - 1);
  return {last, last - 4, last - 8};
}

std::string AreaDescriptions(const Shape& shape) {
  std::string text;
  const std::int64_t lines = shape.areas + shape.areas / 10 + 1;
  for (std::int64_t a = 0; a < lines; ++a) {
    std::string tag = AreaTag(static_cast<std::uint64_t>(a));
    if (a % 9 == 4) {
      for (char& c : tag) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
    }
    text += tag + "   " + DescriptionText(static_cast<std::uint64_t>(a) * 7 + 3, 50) + "\r\n";
  }
  return text;
}

std::string HiddenList(const Shape& shape) {
  std::string text;
  for (std::uint64_t area : HiddenAreas(shape)) text += AreaTag(area) + " kept out of the report\r\n";
  text += "JUNK.FILES\r\nTEST\r\n";
  return text;
}

constexpr const char* kHeader =
    "\r\n"
    "           New files received by 2:5020/9999 on @@@@@@DATE at @@@@TIME\r\n"
    "           (@@@@DAYWK2)\r\n"
    "\r\n";

constexpr const char* kEnd =
    "\r\n"
    " Total: @@@@FILES2 files, @@@@FSIZE2 bytes; @@@@DISK2@ KB free on the hub.\r\n"
    " @@@@DAYWK1 @@@@@@DATE @@@@TIME\r\n";

void WriteNode(const std::string& dir, const Shape& shape) {
  MakeFolder(dir);
  const std::string ticDir = dir + "/tics/";
  const std::string fileDir = dir + "/files/";
  MakeFolder(ticDir);
  MakeFolder(fileDir);
  MakeFolder(dir + "/prog");

  const std::vector<std::uint64_t> hidden = HiddenAreas(shape);
  std::string seen;
  std::string admitted;
  std::int64_t listed = 0;
  const std::int64_t reported = shape.tics - shape.fresh;
  for (std::int64_t old = 0; old < shape.seenLines - reported; ++old) {
    seen += TicBaseName(static_cast<std::uint64_t>(old) + (std::uint64_t{1} << 39)) + "\r\n";
  }
  for (std::int64_t i = 0; i < shape.tics; ++i) {
    const auto index = static_cast<std::uint64_t>(i);
    TicFacts tic;
    tic.index = index;
    const std::uint64_t area = AreaOf(shape, i);
    tic.area = AreaTag(area);
    if (Mix(index) % 11 == 3) {
      for (char& c : tic.area) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
    }
    tic.fileName = AnnouncedName(index);
    tic.size = (std::int64_t{1} << (10 + Mix(index + 17) % 15)) +
               static_cast<std::int64_t>(Mix(index + 29) % 4096);
    const std::string base = TicBaseName(index);
    WriteFile(ticDir + base + ".TIC", TicText(tic));
    WriteSparse(fileDir + tic.fileName, tic.size);
    if (IsFresh(shape, i)) {
      admitted += base + ".TIC " + tic.fileName + "\n";
      bool isHidden = false;
      for (std::uint64_t h : hidden) isHidden = isHidden || h == area;
      if (!isHidden) ++listed;
    } else {
      seen += base + "\r\n";
    }
  }
  if (shape.seenLines > 0) WriteFile(dir + "/seen.dup", seen);
  WriteFile(dir + "/admitted.lst", admitted);

  WriteFile(dir + "/prog/areadesc.fch", AreaDescriptions(shape));
  WriteFile(dir + "/prog/dontshow.fch", HiddenList(shape));
  WriteFile(dir + "/prog/header.tpl", kHeader);
  WriteFile(dir + "/prog/end.tpl", kEnd);
  for (int view = 0; view <= 3; ++view) {
    const std::string folder = dir + "/view" + std::to_string(view);
    MakeFolder(folder);
    WriteFile(folder + "/fileroll.cfg", "; synthetic node\r\nVIEW " + std::to_string(view) +
                                            "\r\nHEADER 2\r\nSHOWADESC YES\r\n");
  }
  WriteFile(dir + "/node.info",
            "tics=" + std::to_string(shape.tics) + "\nfresh=" + std::to_string(shape.fresh) +
                "\nlisted=" + std::to_string(listed) + "\nseen_lines=" +
                std::to_string(shape.seenLines) + "\nareas=" + std::to_string(shape.areas) +
                "\n");
}

bool ParseCount(const char* text, std::int64_t& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= 0;
}

}  // namespace

}  // namespace fileroll::bench

int main(int argc, char** argv) {
  using namespace fileroll::bench;
  Shape shape;
  if (argc != 6 || !ParseCount(argv[2], shape.tics) || !ParseCount(argv[3], shape.fresh) ||
      !ParseCount(argv[4], shape.seenLines) || !ParseCount(argv[5], shape.areas) ||
      shape.fresh > shape.tics || shape.areas < 1 || shape.tics >= (1 << 25) ||
      shape.seenLines < shape.tics - shape.fresh) {
    std::fprintf(stderr,
                 "usage: fileroll_gen_node DIR TICS FRESH SEEN_LINES AREAS\n"
                 "  FRESH <= TICS < 2^25, SEEN_LINES >= TICS - FRESH, AREAS >= 1\n");
    return 2;
  }
  WriteNode(argv[1], shape);
  return 0;
}
