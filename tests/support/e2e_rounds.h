// A node whose inbound grows round after round, for the campaigns of runs
// killed one after another, and the checks of what a killed run leaves.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_node.h"

namespace fileroll::testing {

// header.tpl and end.tpl of the node, which make a report tell that it is
// whole.
inline constexpr char kRoundsHeader[] = "NEW FILES\r\n";
inline constexpr char kRoundsEnd[] = "END OF REPORT: @@@@FILES2 FILES\r\n";
void SupportRounds(const E2eNode& node);
// What the node holds after a run: no temporary report is ever left.
inline const std::vector<std::string> kRoundsNodeFiles = {"end.tpl", "fileroll.cfg", "fileroll.dup",
                                                          "header.tpl", "report.txt"};

// The seen-list's names.
std::set<std::string> Recorded(const std::string& seen);

// Complete: it opens with the header and closes with end.tpl's count, which
// equals the files it lists.
::testing::AssertionResult IsCompleteReport(const std::string& report);

struct Inbound {
  const E2eNode& node;
  int next = 0;

  // TICs arrive; every fifth file comes one round after its TIC, which is
  // held until then.
  void Arrive(int count, std::vector<int>& late);
};

// What a run killed in round after round leaves, checked against what the
// node held before it.
struct RoundCheck {
  std::string seenBefore;
  std::string reportBefore;
  bool gained = false;           // the seen-list grew
  bool reportReplaced = false;   // another report is in place
};
RoundCheck BeforeRound(const E2eNode& node);
// The seen-list only grew by whole new names, each in the complete report
// in place, which holds nothing recorded before.
void CheckRound(const E2eNode& node, RoundCheck& round);

// How the rounds' runs ended.
struct RoundTally {
  int killed = 0;
  int killedWithReportInPlace = 0;
  int killedAfterRecording = 0;
};
// Checks the round whose run ended with `result` (killed, or done with
// exit 0) and counts it.
void TallyRound(const E2eNode& node, const ProgramResult& result, RoundCheck& check, RoundTally& tally);

// The files still on their way arrive; one undisturbed run reports exactly
// the TICs not yet recorded, and then each is recorded once and no
// temporary is left.
void CheckLastRun(const E2eNode& node, Inbound& inbound, std::vector<int>& late);

// `letter` of the TIC bases of the rounds.
inline constexpr char kRoundsLetter = 'F';

}  // namespace fileroll::testing
