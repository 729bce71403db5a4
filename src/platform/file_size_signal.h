#pragma once

namespace fileroll {

// Past a file-size limit (ulimit -f) a write then fails with EFBIG, which
// the run reports in its one line, instead of the process dying of SIGXFSZ
// without a word. Windows has no such signal.
void LetWritesFailPastTheSizeLimit();

}  // namespace fileroll
