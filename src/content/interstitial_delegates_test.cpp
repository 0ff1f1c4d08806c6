/*
 * Turns three advert events into a log line and a coloured indicator: the subscriptions are made
 * when the component starts, share one handler, and are dropped when the component is destroyed.
 */
#include "content/interstitial_delegates_test.h"

#include "content/internal_ads_ctrl.h"
#include "platform/log.h"

namespace flickwell::content {

namespace {
const char* NameOf(AdType type) {
  switch (type) {
    case AdType::VIDEO_AD:
      return "VIDEO_AD";
    case AdType::IMAGE_AD:
      return "IMAGE_AD";
    case AdType::TEXT_AD:
      return "TEXT_AD";
  }
  // Reached by a value that no case names, so the log line still gets a word.
  return "unknown";
}
}  // namespace

void InterstitialDelegatesTest2::Begin() {
  InternalAdsCtrl::onAdLoaded.Subscribe(*this, [this](AdType type) {
    Heard("OnInterstitialLoaded. Interstitial type: ", type, {0.3f, 0.76f, 0.54f, 1});
  });
  InternalAdsCtrl::onAdShowed.Subscribe(*this, [this](AdType type) {
    Heard("OnInterstitialShowed. Interstitial type: ", type, {1, 0.85f, 0.2f, 1});
  });
  InternalAdsCtrl::onAdClosed.Subscribe(*this, [this](AdType type) {
    Heard("OnInterstitialClosed. Interstitial type: ", type, {1, 0.35f, 0.3f, 1});
  });
}

// The handlers hold `this`, so every subscription made in Begin has to be dropped here; a new
// event needs its line in both places.
void InterstitialDelegatesTest2::Destroyed() {
  InternalAdsCtrl::onAdLoaded.Unsubscribe(*this);
  InternalAdsCtrl::onAdShowed.Unsubscribe(*this);
  InternalAdsCtrl::onAdClosed.Unsubscribe(*this);
}

void InterstitialDelegatesTest2::Heard(const char* what, AdType type, Color tint) {
  if (ui::Image* image = indicator.Get()) image->color = tint;
  Log::Info(std::string(what) + NameOf(type) + ";\n From: " + GetNode().name);
}

}  // namespace flickwell::content
