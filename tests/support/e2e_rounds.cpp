/*
 * Feeds a node numbered TICs in rounds and compares the seen-list and report after a run with
 * those before it. A round is BeforeRound, a run, then TallyRound, which calls CheckRound and
 * counts the outcome; CheckLastRun ends the series with an undisturbed run. Inbound's next numbers
 * the TICs across rounds, and the caller's late list carries those whose files are still to come.
 * SupportRounds must come before the first run, because IsCompleteReport looks for the texts it
 * installs.
 */
#include "e2e_rounds.h"

#include <csignal>

#include <algorithm>

namespace fileroll::testing {

namespace {

std::string TicOf(int i) { return TicBase(kRoundsLetter, i); }


}  // namespace

void SupportRounds(const E2eNode& node) {
  node.Support("header.tpl", kRoundsHeader);
  node.Support("end.tpl", kRoundsEnd);
}

std::set<std::string> Recorded(const std::string& seen) {
  const std::multiset<std::string> names = SeenNames(seen);
  return {names.begin(), names.end()};
}

::testing::AssertionResult IsCompleteReport(const std::string& report) {
  const std::string digits = std::to_string(Listed(report).size());
  std::string close = "END OF REPORT: ";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: "3000" gets one at i = 1 and
    // becomes "3,000". The test for i > 0 keeps "300" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) close += ',';
    close += digits[i];
  }
  close += " FILES\r\n";
  if (report.rfind(kRoundsHeader, 0) != 0) return ::testing::AssertionFailure() << "no header";
  if (report.size() < close.size() || report.compare(report.size() - close.size(), close.size(), close) != 0) {
    return ::testing::AssertionFailure() << "does not end in \"" << close << "\"";
  }
  return ::testing::AssertionSuccess();
}

void Inbound::Arrive(int count, std::vector<int>& late) {
  // Files held back earlier arrive first and the list is emptied, so each is delivered once; a
  // count of 0 delivers them and adds no TICs.
  for (int i : late) node.File(TicOf(i) + ".ZIP", "late file");
  late.clear();
  for (int n = 0; n < count; ++n, ++next) {
    const std::string base = TicOf(next);
    node.Tic(base + ".TIC",
             Lines({"Area AREA" + std::to_string(next % 30), "File " + base + ".ZIP", "Size 9",
                    "LDesc A description long enough to be wrapped onto a continuation line in every view",
                    "LDesc and a second line"}));
    // Numbers 4, 9, 14 and so on are late, which makes five in a round of 25.
    if (next % 5 == 4) {
      late.push_back(next);
    } else {
      node.File(base + ".ZIP", "the file");
    }
  }
}

RoundCheck BeforeRound(const E2eNode& node) {
  RoundCheck round;
  // A missing file reads as empty, as before the first run.
  round.seenBefore = FileExists(node.Dup()) ? ReadFile(node.Dup()) : "";
  round.reportBefore = FileExists(node.Report()) ? ReadFile(node.Report()) : "";
  return round;
}

void CheckRound(const E2eNode& node, RoundCheck& round) {
  const std::string seen = FileExists(node.Dup()) ? ReadFile(node.Dup()) : "";
  // A list shorter than before fails here too, so the substr below starts within the text.
  ASSERT_EQ(seen.compare(0, round.seenBefore.size(), round.seenBefore), 0) << "the seen-list lost lines";
  const std::string gained = seen.substr(round.seenBefore.size());
  ASSERT_TRUE(gained.empty() || gained.ends_with("\r\n")) << "a name was cut short: " << gained;
  const std::string report = FileExists(node.Report()) ? ReadFile(node.Report()) : "";
  round.gained = !gained.empty();
  round.reportReplaced = report != round.reportBefore;
  // With nothing recorded, an absent or unchanged report leaves nothing to check. A new report
  // without new names is still checked: the kill may land between the two steps.
  if (!round.gained && (report.empty() || !round.reportReplaced)) return;
  ASSERT_TRUE(IsCompleteReport(report));
  const std::multiset<std::string> listed = Listed(report);
  for (const std::string& name : Recorded(gained)) {
    ASSERT_EQ(listed.count(name), 1u) << name << " recorded but not reported";
  }
  // What an earlier run recorded is never reported again.
  for (const std::string& name : Recorded(round.seenBefore)) ASSERT_EQ(listed.count(name), 0u) << name;
}

void TallyRound(const E2eNode& node, const ProgramResult& result, RoundCheck& check, RoundTally& tally) {
  // Wait reports a death by signal as 128 plus its number, so SIGKILL gives 137.
  const bool killed = result.exitCode == 128 + SIGKILL;
  if (!killed) {
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
  // This fills in the flags counted below. A fatal failure ends only CheckRound, so callers ask
  // HasFatalFailure afterwards.
  CheckRound(node, check);
  if (!killed) return;
  ++tally.killed;
  tally.killedWithReportInPlace += check.reportReplaced ? 1 : 0;
  tally.killedAfterRecording += check.gained ? 1 : 0;
}

// The node needs a fileroll.cfg by now, as the final folder listing is compared with
// kRoundsNodeFiles.
void CheckLastRun(const E2eNode& node, Inbound& inbound, std::vector<int>& late) {
  inbound.Arrive(0, late);
  // Read before the run, which adds the remaining names to the list.
  const std::set<std::string> recorded = Recorded(ReadFile(node.Dup()));
  const auto last = node.Run();
  ASSERT_EQ(last.exitCode, 0) << last.err;
  const std::multiset<std::string> listed = Listed(ReadFile(node.Report()));
  std::multiset<std::string> expected;
  for (int i = 0; i < inbound.next; ++i) {
    if (recorded.count(TicOf(i)) == 0) expected.insert(TicOf(i));
  }
  EXPECT_EQ(listed, expected);
  const std::string seen = ReadFile(node.Dup());
  EXPECT_EQ(Recorded(seen).size(), static_cast<std::size_t>(inbound.next));
  // Recorded merges repeated names, so the lines are counted too: both equal to next means each
  // name stands there once.
  EXPECT_EQ(static_cast<int>(std::count(seen.begin(), seen.end(), '\n')), inbound.next);
  // The report has no name while it is written, and a run removes what a
  // kill between naming it and putting it in place left.
  EXPECT_EQ(Litter(node), kRoundsNodeFiles);
}

}  // namespace fileroll::testing
