// The report on standard output (OutPutName "-", or a dry run). It is held
// until it is complete and then written at once, so a run that fails on the
// way writes none of it; it counts as in place once all of it is written.
#pragma once

#include <memory>
#include <ostream>

#include "platform/env.h"

namespace fileroll {

std::unique_ptr<TempFile> ConsoleReport(std::ostream& console);

// Where a report goes that is made only for its posts: nowhere. The
// report keeps its own copy for them.
std::unique_ptr<TempFile> PostOnlyReport();

}  // namespace fileroll
