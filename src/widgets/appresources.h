#pragma once

namespace qel {

// Makes sure the program's pictures (icon, logo) are linked in and can be
// loaded. They live in a static library, whose resource registration the
// linker would otherwise leave out.
void loadResources();

} // namespace qel
