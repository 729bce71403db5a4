// Reports in UTF-8, KOI8-R and CP1251: every text is converted as it is
// written, a description from a UTF-8 TIC is taken from UTF-8, and widths
// count characters, so the frames stay aligned.
#include <gtest/gtest.h>

#include "report_fixture.h"

namespace fileroll {
namespace {

using testing::Golden;
using testing::ReportFixture;
using testing::ToCharset;

// Renders one small node of two areas in views 0 to 3 and compares the complete report with an
// expected text, so a shift of a single column fails. AddModernNode fills the node with CP866 and
// UTF-8 input side by side; the tests then choose charset, view and header style and call Render
// last. The expected texts are written in UTF-8 in the source and passed to Golden with the
// charset of the report. The last test uses the same input to show the difference between counting
// characters and counting bytes.
std::string Cp866Text(std::string_view utf8) { return ToCharset(utf8, Charset::kCp866); }

// Today's TICs on one node: CP866 descriptions beside one from a UTF-8 TIC,
// areadesc.fch in CP866, an area described by a UTF-8 TIC's Areadesc, a long
// name and a Cyrillic one; the header starts with the soft letter Н.
void AddModernNode(ReportFixture& node) {
  // The goldens show linux-kernel-6.12.tar.xz in full. Its 24 characters overflow the 12-column
  // name field, so views 1 and 2 give the name a line of its own, and view 3 moves it into the
  // description column with the size on the line below.
  node.ctx.settings.longNames = true;
  // UTILS has no line in areadesc.fch, so with this switch on its heading comes from the text put
  // into ticAreaDescs below.
  node.ctx.settings.ticAreaDesc = true;
  node.Support("header.tpl", Cp866Text("Новые файлы узла\r\n"));
  node.Support("areadesc.fch", Cp866Text("NODELIST Нодлисты сети Фидо\r\n"));
  node.Add("NODELIST", "NODEDIFF.A21", 9876, {Cp866Text("Еженедельная разница нодлиста, выпуск 024")});
  // Left as the UTF-8 bytes of the source, unlike the two CP866 descriptions. Counted in
  // characters it breaks after "xz;": that piece has 45, and the next word would make 56.
  node.Add("NODELIST", "linux-kernel-6.12.tar.xz", 14567890,
           {"Ядро Linux 6.12 — исходные тексты, сжатые xz; распакуйте его перед сборкой"});
  // The name is UTF-8 as well: 9 characters but 14 bytes, because its five Cyrillic letters take
  // two bytes each. It fits a 12-column name field when characters are counted and overflows it
  // when bytes are.
  node.Add("UTILS", "отчёт.zip", 1234, {Cp866Text("Набор утилит узла")});
  // Index 2 is the third entry added, the only one in UTILS, so this line must follow the Add
  // calls and change with their order.
  node.ticAreaDescs[EntryAt(node.entries, 2).ticName] = "Утилиты узла — ёлка";
}

// A golden whose lines end in spaces: a '|' closing a line marks its end.
std::string Marked(std::string_view utf8) {
  std::string text(utf8);
  // Only the bar goes and the newline stays, so a line holding a bar alone becomes empty. The
  // search restarts from the beginning each time, so two bars at a line end would both vanish.
  // This suits only layouts whose own lines do not end in a bar; the CP1251 frames of view 3 do,
  // and are passed unmarked.
  for (std::size_t at; (at = text.find("|\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST(CharsetReport, Utf8InEveryViewKeepsTheFramesAligned) {
  struct Case {
    // Header style 1 puts the area's name and description on one title row, style 2 on two rows.
    // View 0 prints no area heading, so its style does not show in the golden.
    std::uint8_t view, header;
    std::string golden;
  } cases[] = {
      {0, 2, R"(
Новые файлы узла
        NODELIST...........................  NODEDIFF.A21        9,876
        NODELIST...........................  linux-kernel-6.12.tar.xz 14,567,890
        UTILS..............................  отчёт.zip           1,234
)"},
      {1, 1, R"(
Новые файлы узла
 ╔═ [■] NODELIST ═════════════[ Нодлисты сети Фидо ....................... ]═╗
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21      9,876 Еженедельная разница нодлиста, выпуск 024         ║
 ║ linux-kernel-6.12.tar.xz                                                  ║
 ║              14,567,890 Ядро Linux 6.12 — исходные тексты, сжатые xz;     ║
 ║                         распакуйте его перед сборкой                      ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 14,577,766     bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
 ╔═ [■] UTILS ════════════════[ Утилиты узла — ёлка ...................... ]═╗
 ║ FileName           Size Description                                       ║
 ║ отчёт.zip         1,234 Набор утилит узла                                 ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  1,234         bytes in 1 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"},
      {2, 2, Marked(R"(
Новые файлы узла
|
 Area    : NODELIST                                                           |
 Comment : Нодлисты сети Фидо                                                 |
 ─────────────────────────────────────────────────────────────────────────────
 NODEDIFF.A21       9,876 Еженедельная разница нодлиста, выпуск 024           |
 linux-kernel-6.12.tar.xz                                                     |
               14,567,890 Ядро Linux 6.12 — исходные тексты, сжатые xz;       |
                          распакуйте его перед сборкой                        |
 ─────────────────────────────────────────────────────────────────────────────
 14,577,766      bytes in 2 file(s)                                          |
|
 Area    : UTILS                                                              |
 Comment : Утилиты узла — ёлка                                                |
 ─────────────────────────────────────────────────────────────────────────────
 отчёт.zip          1,234 Набор утилит узла                                   |
 ─────────────────────────────────────────────────────────────────────────────
 1,234           bytes in 1 file(s)                                          |
)")},
      {3, 2, R"(
Новые файлы узла
 ╔═══════════════════════════════════════════════════════════════════════════╗
 ║ [■] NODELIST                                                              ║
 ║ [∙] Нодлисты сети Фидо                                                    ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│NODEDIFF.A21│     9,876│Еженедельная разница нодлиста, выпуск 024
 ∙│            │          │linux-kernel-6.12.tar.xz
  │            │14,567,890│Ядро Linux 6.12 — исходные тексты, сжатые xz;
  │            │          │распакуйте его перед сборкой
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │  14,577,766  bytes in  2 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ║ [■] UTILS                                                                 ║
 ║ [∙] Утилиты узла — ёлка                                                   ║
 ╚╤════════════╤══════════╤══════════════════════════════════════════════════╝
 ∙│отчёт.zip   │     1,234│Набор утилит узла
  ╟────────────┴──────────┴──────────────────────────────────────────────────
  │       1,234  bytes in  1 file(s)
  ╟────────────┬──────────┬──────────────────────────────────────────────────
 ╔╧════════════╧══════════╧══════════════════════════════════════════════════╗
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"},
  };
  for (const Case& c : cases) {
    // A fresh node for each case: with a shared one AddModernNode would add its files again and
    // the totals would grow.
    ReportFixture node;
    AddModernNode(node);
    // The input bytes are the same for each charset; only this setting, made before Render,
    // changes what comes out.
    node.ctx.settings.reportCharset = Charset::kUtf8;
    node.ctx.settings.view = c.view;
    node.ctx.settings.headerStyle = c.header;
    // A box glyph takes three bytes in UTF-8 and a Cyrillic letter two, so padding by bytes would
    // push the right border out of line. The view goes through int because a std::uint8_t would
    // print as a character.
    EXPECT_EQ(node.Render(), Golden(c.golden, Charset::kUtf8)) << "view " << int{c.view};
  }
}

// KOI8-R has the box glyphs but no dash, which becomes '?'; CP1251 has the
// dash but no box glyphs, which become ASCII by their shape. Both take the
// UTF-8 TIC's texts from UTF-8.
TEST(CharsetReport, Koi8rAndCp1251) {
  // A replacement is one character for one, so the columns stay put: the dash in the UTILS title
  // becomes a single '?' in KOI8-R, and in CP1251 '■' becomes '#', '∙' becomes '.', and double and
  // single horizontal lines become '=' and '-'.
  struct Case {
    Charset charset;
    std::uint8_t view;
    std::string golden;
  } cases[] = {
      {Charset::kKoi8r, 1, R"(
Новые файлы узла
 ╔═ [■] NODELIST ═════════════[ Нодлисты сети Фидо ....................... ]═╗
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21      9,876 Еженедельная разница нодлиста, выпуск 024         ║
 ║ linux-kernel-6.12.tar.xz                                                  ║
 ║              14,567,890 Ядро Linux 6.12 ? исходные тексты, сжатые xz;     ║
 ║                         распакуйте его перед сборкой                      ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 14,577,766     bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
 ╔═ [■] UTILS ════════════════[ Утилиты узла ? ёлка ...................... ]═╗
 ║ FileName           Size Description                                       ║
 ║ отчёт.zip         1,234 Набор утилит узла                                 ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  1,234         bytes in 1 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)"},
      {Charset::kCp1251, 3, R"(
Новые файлы узла
 +===========================================================================+
 | [#] NODELIST              [ Нодлисты сети Фидо ........................ ] |
 ++============+==========+==================================================+
 .|NODEDIFF.A21|     9,876|Еженедельная разница нодлиста, выпуск 024
 .|            |          |linux-kernel-6.12.tar.xz
  |            |14,567,890|Ядро Linux 6.12 — исходные тексты, сжатые xz;
  |            |          |распакуйте его перед сборкой
  +------------+----------+--------------------------------------------------
  |  14,577,766  bytes in  2 file(s)
  +------------+----------+--------------------------------------------------
 ++============+==========+==================================================+
 | [#] UTILS                 [ Утилиты узла — ёлка ....................... ] |
 ++============+==========+==================================================+
 .|отчёт.zip   |     1,234|Набор утилит узла
  +------------+----------+--------------------------------------------------
  |       1,234  bytes in  1 file(s)
  +------------+----------+--------------------------------------------------
 ++============+==========+==================================================+
 +===========================================================================+
)"},
  };
  for (const Case& c : cases) {
    ReportFixture node;
    AddModernNode(node);
    node.ctx.settings.reportCharset = c.charset;
    node.ctx.settings.view = c.view;
    // Style 1 for both cases, which also covers the one-row title of view 3; the UTF-8 test shows
    // that view with two rows.
    node.ctx.settings.headerStyle = 1;
    // Both sides must be in the same charset, so Golden gets c.charset too.
    EXPECT_EQ(node.Render(), Golden(c.golden, c.charset)) << CharsetName(c.charset);
  }
}

// In a CP866 report nothing is converted: the UTF-8 TIC's texts are bytes
// like any other, counted as bytes, and the soft letter of the header maps.
TEST(CharsetReport, Cp866TakesEveryTextAsItsBytes) {
  // Neither charset nor view is set, so the test relies on the fixture starting with CP866 and
  // view 1, whose frames the golden shows.
  ReportFixture node;
  AddModernNode(node);
  node.ctx.settings.headerStyle = 1;
  // With bytes counted, the kernel text breaks earlier: up to its fifth word it has 40 bytes, and
  // the next word would make 54. The 19 characters of the UTILS title are 36 bytes and leave room
  // for only five dots of fill. The Cyrillic file name with its 14 bytes overflows the name field
  // and gets its own line, with the size below.
  EXPECT_EQ(node.Render(), Golden(R"(
Hовые файлы узла
 ╔═ [■] NODELIST ═════════════[ Нодлисты сети Фидо ....................... ]═╗
 ║ FileName           Size Description                                       ║
 ║ NODEDIFF.A21      9,876 Еженедельная разница нодлиста, выпуск 024         ║
 ║ linux-kernel-6.12.tar.xz                                                  ║
 ║              14,567,890 ╨п╨┤╤А╨╛ Linux 6.12 тАФ ╨╕╤Б╤Е╨╛╨┤╨╜╤Л╨╡          ║
 ║                         ╤В╨╡╨║╤Б╤В╤Л, ╤Б╨╢╨░╤В╤Л╨╡ xz;                    ║
 ║                         ╤А╨░╤Б╨┐╨░╨║╤Г╨╣╤В╨╡ ╨╡╨│╨╛ ╨┐╨╡╤А╨╡╨┤            ║
 ║                         ╤Б╨▒╨╛╤А╨║╨╛╨╣                                    ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║ 14,577,766     bytes in 2 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
 ╔═ [■] UTILS ════════════════[ ╨г╤В╨╕╨╗╨╕╤В╤Л ╤Г╨╖╨╗╨░ тАФ ╤С╨╗╨║╨░ ..... ]═╗
 ║ FileName           Size Description                                       ║
 ║ ╨╛╤В╤З╤С╤В.zip                                                            ║
 ║                   1,234 Набор утилит узла                                 ║
 ╟───────────────────────────────────────────────────────────────────────────╢
 ║  1,234         bytes in 1 file(s)                                         ║
 ╚═══════════════════════════════════════════════════════════════════════════╝
)", Charset::kCp866));
}

}  // namespace
}  // namespace fileroll
