// Any description text split at any width keeps every non-blank byte in
// order and makes progress; and any descriptions, areas, names and sizes
// go through the report pass of views 1 to 3 with any of their settings.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "report/area_pass.h"
#include "report/layouts.h"
#include "report/wrapping.h"

namespace fileroll {
namespace {

// Drops spaces only; tabs and other control bytes still count as text that must survive.
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// descRemainder is both input and output of SplitDescription: it goes in as the whole text and
// comes back as what is left after descPiece.
void CheckSplit(FuzzedDataProvider& in) {
  const auto width = in.ConsumeIntegralInRange<std::uint8_t>(2, 255);
  const std::string text = in.ConsumeRandomLengthString(255);
  PassState state;
  state.descRemainder = text;
  SplitDescription(state, width);
  if (text.size() <= width) {
    FUZZ_CHECK(state.descPiece == text && state.descRemainder.empty());
    return;
  }
  // A text too long for the width leaves a piece at least one byte under it: 11 bytes at width 10
  // give a piece of 9 at most.
  FUZZ_CHECK(state.descPiece.size() <= width - 1u);
  // Without a strictly shorter remainder, a caller that splits until nothing is left would never
  // finish.
  FUZZ_CHECK(state.descRemainder.size() < text.size());
  // Spaces may vanish at the break, but other bytes may not be lost, doubled or reordered.
  FUZZ_CHECK(WithoutBlanks(std::string(state.descPiece).append(state.descRemainder)) == WithoutBlanks(text));
}

const Layout& LayoutFor(std::uint8_t view) {
  return view == 1 ? View1Layout() : view == 2 ? View2Layout() : View3Layout();
}

}  // namespace
}  // namespace fileroll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fileroll;
  // Both checks draw on one provider, the split first. Once the input runs out, ranges yield their
  // minimum and strings come out empty, so short inputs still reach the report pass.
  FuzzedDataProvider in(data, size);
  CheckSplit(in);

  testing::FakeEnv env;
  fuzz::FixClockAndSpace(env);
  env.MakeFolder("/node");
  RunContext ctx;
  ctx.paths.supportDir = "/node/";
  ctx.env = &env;
  Settings& s = ctx.settings;
  s.view = in.ConsumeIntegralInRange<std::uint8_t>(1, 3);
  s.headerStyle = in.ConsumeIntegralInRange<std::uint8_t>(1, 2);
  s.continuationLimit = in.ConsumeIntegralInRange<std::uint16_t>(0, 4);
  s.cutDesc = in.ConsumeBool();
  s.showAreaDesc = in.ConsumeBool();
  s.showAreaStats = in.ConsumeBool();

  EntryList entries;
  std::vector<std::vector<std::string>> descriptions;
  // Four entries of at most 2^50 bytes sum to 2^52, well within 64 bits.
  const int count = in.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < count; ++i) {
    FileEntry entry;
    // The name doubles as the index into `descriptions`, so an entry finds its own lines wherever
    // it stands in the list.
    entry.ticName = std::to_string(i);
    entry.area = in.ConsumeRandomLengthString(80);
    entry.fileName = in.ConsumeRandomLengthString(255);
    // Real lengths and SIZE values: far from overflowing the totals.
    entry.size = in.ConsumeIntegralInRange<std::int64_t>(-(1LL << 31), 1LL << 50);
    AddEntry(entries, entry);
    std::vector<std::string> lines(in.ConsumeIntegralInRange(1, 3));
    for (std::string& line : lines) line = in.ConsumeRandomLengthString(255);
    descriptions.push_back(lines);
  }
  const DescriptionSource describe = [&descriptions](const FileEntry& entry, DescList& list) {
    // Clears what the previous entry left; otherwise its lines would be reported again.
    ResetDescList(list);
    for (const std::string& text : descriptions[std::stoul(entry.ticName)]) AddDescLine(list, DescLine{text});
    return Status::Ok();
  };

  ReportFile out("/node/report.txt");
  FUZZ_CHECK(out.Create(env).ok());
  PassState state;
  FUZZ_CHECK(WriteAreaPass(ctx, entries, LayoutFor(s.view), describe, state, out).ok());
  // Each entry counts once, even with an empty area or a repeated file name.
  FUZZ_CHECK(state.totalFiles == count);
  FUZZ_CHECK(out.Finish().ok());
  return 0;  // the report is discarded with `out`
}
