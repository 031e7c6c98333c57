#pragma once

#include "run/runplan.h"

#include <QString>

namespace qel::dos {

// Runs a planned DOS program in DOSBox with drives of its own, and brings the files it wrote home
// before it returns: empty when it ran and everything is home, else what went wrong or is kept.
QString runInDosBox(const RunPlan& plan);

} // namespace qel::dos
