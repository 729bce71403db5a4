// Today's TICs through the real program: a settings file that names an
// unknown charset fails the run before anything is written, and a UTF-8
// report shown in a terminal (tmux) keeps its frame aligned.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_node.h"
#include "report_fixture.h"
#include "test_support.h"

namespace fileroll {
namespace {

using testing::E2eNode;
using testing::FileExists;
using testing::Lines;
using testing::ReadFile;
using testing::ToCharset;

TEST(TodaysTics, AnUnknownCharsetFailsTheRunBeforeAnythingIsWritten) {
  E2eNode node;
  node.Support("fileroll.cfg", "VIEW 1\r\nCharset koi8\r\n");
  node.Support("fileroll.dup", "OLD\r\n");
  node.Announce("NEW");
  testing::WriteFile(node.Report(), "last week");
  const auto result = node.Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "fileroll: fileroll.cfg: CHARSET \"koi8\" is not CP866, UTF-8, KOI8-R or CP1251\n");
  EXPECT_FALSE(FileExists(node.Report()));
  EXPECT_EQ(ReadFile(node.Dup()), "OLD\r\n");
}

// The packet posted with CHARSET UTF-8 carries the report's UTF-8 lines,
// 0x8D inside letters (э is D1 8D) included, under the kludge of the set.
TEST(TodaysTics, APacketOfAUtf8ReportNamesItsSet) {
  E2eNode node;
  testing::MakeDir(node.dir / "pkt");
  node.Support("fileroll.cfg", Lines({"VIEW 1", "CHARSET UTF-8", "PKTDIR pkt", "ECHO NEWFILES",
                                      "ADDRESS 2:5020/1234"}));
  node.Tic("ECHO.TIC", Lines({"Area NET", "File ECHO.ZIP", "Desc Этот файл — эхо сети"}));
  node.File("ECHO.ZIP", "zip");
  const auto result = node.Run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> packets;
  for (const auto& entry : std::filesystem::directory_iterator(node.dir / "pkt")) {
    packets.push_back(ReadFile(entry.path().string()));
  }
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_NE(packets[0].find("\x01" "CHRS: UTF-8 4\r"), std::string::npos);
  const std::vector<std::string> lines = testing::ReportLines(ReadFile(node.Report()));
  const auto file = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("ECHO.ZIP") != std::string::npos;
  });
  ASSERT_NE(file, lines.end());
  const std::string fileLine = *file;
  EXPECT_NE(fileLine.find("Этот файл — эхо сети"), std::string::npos) << fileLine;
  EXPECT_NE(packets[0].find("\r" + fileLine + "\r"), std::string::npos);
}

// The output of a shell command, or nothing when it could not be run.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// The report as a terminal 120 columns wide shows it, captured from a tmux
// server of the test's own once its last line is on the screen.
std::string ShownInTmux(const std::string& report, const std::string& lastLine) {
  const std::string tmux = "env -u TMUX LANG=C.UTF-8 tmux -u -f /dev/null -L fileroll-test-" +
                           std::to_string(getpid()) + " ";
  Output(tmux + "new-session -d -x 120 -y 60 \"cat '" + report + "'; sleep 5\"");
  std::string screen;
  for (int i = 0; i < 50 && screen.find(lastLine) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = Output(tmux + "capture-pane -p");
  }
  Output(tmux + "kill-server");
  return screen;
}

// The column (from 1) of a line's last character on the screen: every
// character here is one column wide, so the code points up to it count.
std::size_t LastColumn(const std::string& line) {
  const std::size_t last = line.find_last_not_of(' ');
  std::size_t column = 0;
  for (std::size_t i = 0; i <= last && i < line.size(); ++i) {
    column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
  }
  return column;
}

TEST(TodaysTics, AUtf8ReportKeepsItsFrameAlignedInATerminal) {
  if (Output("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  for (const char* header : {"1", "2"}) {
    E2eNode node;
    node.Support("fileroll.cfg", Lines({"VIEW 1", std::string("HEADER ") + header, "CHARSET UTF-8", "LONGNAMES YES",
                                        "TICAREADESC YES"}));
    node.Support("areadesc.fch", ToCharset("NODELIST Нодлисты сети Фидо\r\n", Charset::kCp866));
    // A TIC of today, all UTF-8, whose file is stored under its long name.
    node.Tic("KERNEL.TIC", Lines({"Area SOURCES", "Areadesc Исходные тексты — UTF-8", "File LINUXK~1.XZ",
                                  "Lfile linux-kernel-6.12.tar.xz",
                                  "LDesc Ядро Linux 6.12 — исходные тексты, сжатые xz; распакуйте его перед сборкой",
                                  "LDesc Второй абзац: ёжик, щука, эхо"}));
    node.File("linux-kernel-6.12.tar.xz", std::string(14567, 'x'));
    // An older TIC in CP866, and a file name in Cyrillic on disk.
    node.Tic("NODEDIFF.TIC", Lines({"Area NODELIST", "File NODEDIFF.A21",
                                    "Desc " + ToCharset("Еженедельная разница нодлиста, выпуск 024", Charset::kCp866)}));
    node.File("NODEDIFF.A21", std::string(9876, 'x'));
    node.Tic("REPORT.TIC", Lines({"Area NODELIST", "File отчёт.zip", "Desc Отчёт узла за неделю"}));
    node.File("отчёт.zip", std::string(1234, 'x'));

    const auto result = node.Run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> written = testing::ReportLines(ReadFile(node.Report()));
    const std::string screen = ShownInTmux(node.Report(), written.back());
    ASSERT_NE(screen.find(written.back()), std::string::npos) << "tmux showed:\n" << screen;

    std::size_t framed = 0;
    for (std::size_t at = 0, end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = screen.substr(at, end - at);
      if (line.rfind(" ╔", 0) != 0 && line.rfind(" ║", 0) != 0 && line.rfind(" ╟", 0) != 0 &&
          line.rfind(" ╚", 0) != 0) {
        continue;
      }
      ++framed;
      EXPECT_EQ(LastColumn(line), 78u) << "HEADER " << header << ": " << line;
    }
    EXPECT_EQ(framed, written.size()) << "HEADER " << header << ", tmux showed:\n" << screen;
  }
}

}  // namespace
}  // namespace fileroll
