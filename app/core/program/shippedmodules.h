#pragma once
// An installed program brings its two libraries beside it, but no installer registered
// them: nothing can write every user's registry. The program registers them for the user
// who starts it, once, as the build does for the build tree.

namespace core::program {

// When the program runs installed (its resources apart from its state), registers each
// library beside the program whose class the registry does not yet name at an existing
// file. Failures leave the class unregistered; its first use reports that.
void registerShippedModules();

} // namespace core::program
