/*
 * Sets SIGXFSZ to ignored for the whole process, where defined.
 */
#include "platform/file_size_signal.h"

#include <csignal>

namespace fileroll {

void LetWritesFailPastTheSizeLimit() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace fileroll
