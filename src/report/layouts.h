// The three framed layouts of the report body, one file each.
#pragma once

#include "report/pass_state.h"

namespace fileroll {

const Layout& View1Layout();  // boxes, one per area or stacked
const Layout& View2Layout();  // horizontal rules only
const Layout& View3Layout();  // boxes with a three-column table hanging below

}  // namespace fileroll
