/*
 * Lets a waking holder claim the shared instance only when no other has it.
 */
#include "content/voices_holder.h"

namespace flickwell::content {

void VoicesHolder::Wake() {
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
  GetNode().KeepAcrossScenes();
}

}  // namespace flickwell::content
