#pragma once

#include "platform/scene.h"

namespace flickwell::match {

// On the striker and on every piece: the new shooter takes the bodies over at the start of its turn,
// so that its device simulates them.
class OwnershipTransfer : public Component {
 public:
  // Asks the room service to give this device the object; nothing when it has it already.
  void TakeoverOwnership();
  // Whether this device simulates the object: always, when it is in no room.
  bool IsMine() const;
};

}  // namespace flickwell::match
