// SPDX-License-Identifier: LGPL-2.1-or-later
// tinkle_config.cpp — the corrections applied to the flat option set.
#include "frontend/config/tinkle_config.h"

namespace tinkle::frontend {

void correctOptions(TinkleConfig& options) {
  correctTableOptions(*options.cangjie.mutableValue());
  correctTableOptions(*options.simplex.mutableValue());
}

}  // namespace tinkle::frontend
