#include "platform/browser/browser_display.h"

#include <emscripten.h>

namespace flickwell::inline platform {

namespace {
// The screen's own density, kept the first time the page is asked, before any scale changes what the
// page reports.
EM_JS(double, PageNativeDensity, (), {
  if (!Module.flickwellNativeDensity) Module.flickwellNativeDensity = window.devicePixelRatio || 1;
  return Module.flickwellNativeDensity;
});

EM_JS(double, PageScreenWidth, (), { return window.screen.width; });
EM_JS(double, PageScreenHeight, (), { return window.screen.height; });

// The window's drawing asks the page for its density when it is resized: the page reports the scaled
// one from now on, and a resize makes the canvas take it at once.
EM_JS(void, PageSetDensityScale, (double native, double scale), {
  Object.defineProperty(window, "devicePixelRatio", {configurable: true, get: function() { return native * scale; }
});
window.dispatchEvent(new Event("resize"));
});
}  // namespace

Vec2 BrowserDisplay::ScreenPixels() const {
  const double density = PageNativeDensity();
  return {static_cast<float>(PageScreenWidth() * density), static_cast<float>(PageScreenHeight() * density)};
}

void BrowserDisplay::SetRenderScale(float scale) {
  PageSetDensityScale(PageNativeDensity(), scale > 0 && scale <= 1 ? scale : 1);
}

}  // namespace flickwell::inline platform
