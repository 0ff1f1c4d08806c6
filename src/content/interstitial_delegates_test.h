#pragma once

#include "content/ads_list.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"

namespace flickwell::content {

// A developer's listener to the in-house adverts: it logs each load, show and close with the advert's type
// and tints its indicator (green, yellow, red).
class InterstitialDelegatesTest2 : public Component {
 public:
  Ref<ui::Image> indicator;

 protected:
  void Begin() override;
  void Destroyed() override;

 private:
  void Heard(const char* what, AdType type, Color tint);
};

}  // namespace flickwell::content
