// LONGNAMES and TICAREADESC through the scan, the ordering and the report, as
// a run takes them: names that differ from their TIC's only in case need a
// file system that tells case apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "intake_node.h"
#include "node_report.h"
#include "report_fixture.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::Cp866;
using testing::Cp866Marked;
using testing::Lines;
using testing::Node;
using testing::ScanAndReport;
using testing::WriteFile;

// Exactly 40 characters, too long for the name field of any view.
const std::string kForty = "forty-characters-make-this-file-name.tgz";
// Exactly 200 characters, so it needs several lines in the framed views: 74 + 74 + 52 in view 1,
// 77 + 77 + 46 in view 2 and 51 + 51 + 51 + 47 in view 3.
const std::string kTwoHundred =
    "a-name-of-two-hundred-characters-as-a-modern-node-may-keep-for-a-file-that-"
    "carries-its-whole-title-version-and-build-in-its-name-and-never-fits-any-"
    "field-of-a-report-made-for-8.3-names-at-all-v2.0.txt";

// The names LONGNAMES meets, one TIC each, in area NET: an 8.3 name, a
// lower-case name on disk, a 40-character and a 200-character name, and an
// Lfile TIC whose file is stored under the long name and one stored under
// the 8.3 name.
void MakeLongNamesNode(Node& node, std::uint8_t view) {
  node.ctx.settings.longNames = true;
  node.ctx.settings.view = view;
  // The expected text of view 1 has the area's name and description in the top border, which is
  // header style 1.
  node.ctx.settings.headerStyle = 1;
  WriteFile(node.dir / "exe/areadesc.fch", "NET Files of the net\r\n");
  // Writes one TIC and the file it announces. The name on disk is passed apart from the TIC's
  // lines, since the cases differ in just how these two relate. The length is free of the content,
  // so that sizes of up to eight digits can be shown.
  const auto announce = [&node](const std::string& tic, const std::string& lines, const std::string& onDisk,
                                std::uintmax_t length) {
    node.Tic(tic, Lines({"Area NET"}) + lines);
    // The empty file has to come first: resize_file changes an existing file and throws if there
    // is none.
    WriteFile(node.dir / "files/" + onDisk, "");
    std::filesystem::resize_file(node.dir / "files/" + onDisk, length);  // sparse
  };
  // The plain case: the same 8.3 name in the TIC and on disk. Its 12 characters fill the name
  // field of view 3 exactly, so it still shares a line with its size.
  announce("1.TIC", Lines({"File NODEDIFF.A21", "Desc Weekly nodelist difference"}), "NODEDIFF.A21", 9876);
  // The TIC has the name in upper case and the disk in lower case. The file must be found all the
  // same, and the report shows fsxinfo.zip, the spelling on disk.
  announce("2.TIC", Lines({"File FSXINFO.ZIP", "Desc File echo information"}), "fsxinfo.zip", 1234);
  // Here the File line itself carries the long name, without an Lfile line.
  announce("3.TIC", Lines({"File " + kForty, "Desc Forty characters"}), kForty, 40);
  // File gives the 8.3 name and Lfile the long one. The file is stored under the long name, so
  // that is the name and the size the report must show.
  announce("4.TIC", Lines({"File A-NAME~1.TXT", "Lfile " + kTwoHundred, "Desc Two hundred characters"}),
           kTwoHundred, 200);
  announce("5.TIC", Lines({"File LINUXK~1.XZ", "Lfile linux-kernel-6.12.tar.xz", "Desc Stored under the long name"}),
           "linux-kernel-6.12.tar.xz", 14567890);
  // The reverse of the case before: Lfile gives a long name, but the disk has the 8.3 one. The
  // report must show GCC-14~1.XZ, and gcc-14.2.0.tar.xz appears nowhere in it.
  announce("6.TIC", Lines({"File GCC-14~1.XZ", "Lfile gcc-14.2.0.tar.xz", "Desc Stored under the 8.3 name"}),
           "GCC-14~1.XZ", 92345678);
}

// Names stand whole and as on disk, ordered ignoring case; one wider than the
// name field goes on lines of its own, in the frame and column lines of its
// view, and view 0 puts the size one space after it.
TEST(LongNames, EveryViewShowsTheWholeNameAsOnDisk) {
  // Indexed by view number, so the order of the four texts matters. An order that heeded case
  // would put GCC-14~1.XZ and NODEDIFF.A21 ahead of the lower-case names. The total is the sum of
  // the six lengths: 9,876 + 1,234 + 40 + 200 + 14,567,890 + 92,345,678 = 106,924,918.
  const std::string_view expected[] = {R"(
        NET................................  a-name-of-two-hundred-characters-as-a-modern-node-may-keep-for-a-file-that-carries-its-whole-title-version-and-build-in-its-name-and-never-fits-any-field-of-a-report-made-for-8.3-names-at-all-v2.0.txt 200
        NET................................  forty-characters-make-this-file-name.tgz 40
        NET................................  fsxinfo.zip         1,234
        NET................................  GCC-14~1.XZ    92,345,678
        NET................................  linux-kernel-6.12.tar.xz 14,567,890
        NET................................  NODEDIFF.A21        9,876
)", R"(
 ╔═ [■] NET ══════════════════[ Files of the net ......................... ]═╗
 ║ FileName           Size Description                                       ║
 ║ a-name-of-two-hundred-characters-as-a-modern-node-may-keep-for-a-file-that║
 ║ -carries-its-whole-title-version-and-build-in-its-name-and-never-fits-any-║
 ║ field-of-a-report-made-for-8.3-names-at-all-v2.0.txt                      ║
 ║                     200 Two hundred characters                            ║
 ║ forty-characters-make-this-file-name.tgz                                  ║
 ║                      40 Forty characters                                  ║
 ║ fsxinfo.zip       1,234 File echo information                             ║
 ║ GCC-14~1.XZ  92,345,678 Stored under the 8.3 name                         ║
 ║ linux-kernel-6.12.tar.xz                                                  ║
 ║              14,567,890 Stored under the long name                        ║
 ║ NODEDIFF.A21      9,876 Weekly nodelist difference                        ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  106,924,918   bytes in 6 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)", R"(
|
 Area: NET                Comment: Files of the net                           |
 ─────────────────────────────────────────────────────────────────────────────|
 a-name-of-two-hundred-characters-as-a-modern-node-may-keep-for-a-file-that-ca|
 rries-its-whole-title-version-and-build-in-its-name-and-never-fits-any-field-|
 of-a-report-made-for-8.3-names-at-all-v2.0.txt                               |
                      200 Two hundred characters                              |
 forty-characters-make-this-file-name.tgz                                     |
                       40 Forty characters                                    |
 fsxinfo.zip        1,234 File echo information                               |
 GCC-14~1.XZ   92,345,678 Stored under the 8.3 name                           |
 linux-kernel-6.12.tar.xz                                                     |
               14,567,890 Stored under the long name                          |
 NODEDIFF.A21       9,876 Weekly nodelist difference                          |
 ─────────────────────────────────────────────────────────────────────────────|
 106,924,918     bytes in 6 file(s)                                          |
)", R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] NET                   [ Files of the net .......................... ] ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│            │          │a-name-of-two-hundred-characters-as-a-modern-node-m
  │            │          │ay-keep-for-a-file-that-carries-its-whole-title-ver
  │            │          │sion-and-build-in-its-name-and-never-fits-any-field
  │            │          │-of-a-report-made-for-8.3-names-at-all-v2.0.txt
  │            │       200│Two hundred characters
 ∙│            │          │forty-characters-make-this-file-name.tgz
  │            │        40│Forty characters
 ∙│fsxinfo.zip │     1,234│File echo information
 ∙│GCC-14~1.XZ │92,345,678│Stored under the 8.3 name
 ∙│            │          │linux-kernel-6.12.tar.xz
  │            │14,567,890│Stored under the long name
 ∙│NODEDIFF.A21│     9,876│Weekly nodelist difference
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │ 106,924,918  bytes in  6 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"};
  for (std::uint8_t view : {0, 1, 2, 3}) {
    // Each view gets a node of its own, filled from the start, so that nothing one run does to its
    // files or settings reaches the next.
    Node node;
    MakeLongNamesNode(node, view);
    // The braces turn the view into an int; a std::uint8_t would be printed as a character, not as
    // a number.
    EXPECT_EQ(ScanAndReport(node), Cp866Marked(expected[view])) << "view " << int{view};
  }
}

// An area areadesc.fch lacks takes the Areadesc of its first TIC in report
// order that has one (trimmed, the soft letters 0xE0 and 0x8D mapped), not
// of the first one scanned; areadesc.fch still wins where it has the area.
TEST(TicAreaDesc, AnAreaWithoutItsLineTakesItsFirstTicsAreadesc) {
  Node node;
  node.ctx.settings.ticAreaDesc = true;
  // NET is the one area with a line here. UTILS and OTHER have to get their description elsewhere
  // or go without.
  WriteFile(node.dir / "exe/areadesc.fch", "NET Files of the net\r\n");
  // An empty areadesc leaves the Areadesc line out of the TIC altogether, instead of writing one
  // without text.
  const auto announce = [&node](const std::string& tic, const std::string& area, const std::string& file,
                                const std::string& areadesc) {
    std::string lines = Lines({"Area " + area, "File " + file, "Desc About " + file});
    if (!areadesc.empty()) lines += Lines({"Areadesc " + areadesc});
    node.Tic(tic, lines);
    // The file's content is its own name, so its size is the length of that name: 12 for
    // NODEDIFF.A21, 7 for AAA.ZIP and 5 for X.ZIP.
    WriteFile(node.dir / "files/" + file, file);
  };
  // First by TIC name but last of its area in the report, as ZZZ.ZIP sorts behind the others. Its
  // Areadesc would show up if the choice were made in scan order.
  announce("1.TIC", "UTILS", "ZZZ.ZIP", "Last in report order");
  // First of UTILS in the report but without an Areadesc, so the search has to go on to the next
  // entry instead of giving up here.
  announce("2.TIC", "UTILS", "AAA.ZIP", "");
  // The one that wins for UTILS. The spaces around it are dropped, 0xE0 becomes "p" and 0x8D
  // becomes "H", which gives "Tools pH of the node".
  announce("3.TIC", "UTILS", "BBB.ZIP", "  Tools \xE0\x8D of the node  ");
  // NET has its line in areadesc.fch, so this text must not appear in the report.
  announce("4.TIC", "NET", "NODEDIFF.A21", "Not the line of areadesc.fch");
  // Neither source describes OTHER, so it falls back to "Description Not Available".
  announce("5.TIC", "OTHER", "X.ZIP", "");
  // The areas come out as NET, OTHER, UTILS although the first TICs are of UTILS. The total of
  // UTILS is 3 files of 7 bytes, 21, and has one more space before it than the others because its
  // area is the last.
  EXPECT_EQ(ScanAndReport(node), Cp866(R"(
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ FileEcho    : NET                                                         ║
 ║ Description : Files of the net                                            ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21         12 About NODEDIFF.A21                                ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 12             bytes in 1 file(s)                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileEcho    : OTHER                                                       ║
 ║ Description : Description Not Available                                   ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ X.ZIP                 5 About X.ZIP                                       ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 5              bytes in 1 file(s)                                         ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileEcho    : UTILS                                                       ║
 ║ Description : Tools pH of the node                                        ║
 ╟═══════════════════════════════════════════════════════════════════════════╢
 ║ FileName           Size Description                                       ║
 ║ AAA.ZIP               7 About AAA.ZIP                                     ║
 ║ BBB.ZIP               7 About BBB.ZIP                                     ║
 ║ ZZZ.ZIP               7 About ZZZ.ZIP                                     ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  21            bytes in 3 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"));
}

}  // namespace
}  // namespace fileroll
