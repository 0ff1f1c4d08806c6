// The interface text table's loader, for test programs that are linked without it. It loads nothing. Being
// weak, it gives way by itself to the real one wherever that is linked in.
#include "shell/ui_text_holder.h"

namespace flickwell::shell {

__attribute__((weak)) Routine UITextHolder::LoadUITextFromJson() { co_return; }

}  // namespace flickwell::shell
