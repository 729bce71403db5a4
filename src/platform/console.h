#pragma once

namespace fileroll {

// The console gets bytes: on Windows CR LF must not become CR CR LF.
void UseBinaryConsole();

}  // namespace fileroll
