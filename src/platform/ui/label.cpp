/*
 * Turns a label's text into glyph quads, tinted and added to the draw list, with glyph images kept
 * in one atlas per device. Paint records the drawing scale, asks Layout for the cached text layout
 * and looks up a texture for each quad's page. Layout and PreferredHeight use the same atlas and
 * both start from SettingsFor, so measuring and drawing follow the same fields. Plain text holding
 * right-to-left letters goes through a longer path that wraps it before the final layout.
 */
#include "platform/ui/label.h"

#include <cmath>
#include <memory>

#include "platform/bidi.h"
#include "platform/resources.h"

namespace flickwell::inline platform::ui {

namespace {
// The two vectors run parallel and are indexed by atlas page; a version is that of the atlas page
// last copied into the texture beside it.
struct GlyphPages {
  GlyphAtlas atlas;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<uint32_t> versions;
};
DeviceLocal<GlyphPages> glyphPages;

// Colour is left out because SettingsFor gives the same white each time. A new setting that
// affects the layout must be compared here, or Layout would go on returning the old result.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.style == b.style && a.size == b.size && a.lineSpacing == b.lineSpacing && a.horizontal == b.horizontal &&
         a.vertical == b.vertical && a.wrap == b.wrap && a.overflow == b.overflow && a.bestFit == b.bestFit &&
         a.minSize == b.minSize && a.maxSize == b.maxSize && a.richText == b.richText && a.scale == b.scale &&
         a.width == b.width && a.height == b.height;
}
}  // namespace

GlyphAtlas& CurrentGlyphAtlas() { return glyphPages->atlas; }

const Texture* GlyphPageTexture(int page) {
  GlyphPages& pages = *glyphPages;
  if (page < 0 || page >= pages.atlas.PageCount()) return nullptr;
  // The vectors grow only when a page is first asked for. A new slot has a null texture, which
  // forces the copy below whatever its version says.
  if (static_cast<int>(pages.textures.size()) <= page) {
    pages.textures.resize(page + 1);
    pages.versions.resize(page + 1, 0);
  }
  AtlasPage source = pages.atlas.Page(page);
  if (!pages.textures[page] || pages.versions[page] != source.version) {
    // White glyphs whose alpha is the coverage, so that the vertex colour tints them.
    Picture picture;
    picture.width = source.width;
    picture.height = source.height;
    picture.pixels.assign(static_cast<size_t>(source.width) * source.height * 4, 255);
    for (size_t i = 0, n = static_cast<size_t>(source.width) * source.height; i < n; ++i)
      picture.pixels[i * 4 + 3] = source.pixels[i];
    // Replacing the pixels keeps the same Texture object, so pointers handed out earlier for this
    // page stay valid.
    if (pages.textures[page])
      pages.textures[page]->Replace(std::move(picture));
    else
      pages.textures[page] = std::make_shared<Texture>(std::move(picture), "glyphs");
    pages.versions[page] = source.version;
  }
  return pages.textures[page].get();
}

Label::Label() { pointerTarget = false; }

// Setting an equal text asks for no new layout, so callers may do it every frame. Without a
// current device the text is still stored.
void Label::SetText(Text value) {
  if (value == text) return;
  text = std::move(value);
  if (Device* device = Device::CurrentOrNull()) device->MarkLayoutDirty();
}

TextSettings Label::SettingsFor(float width, float height, float scale) const {
  TextSettings settings;
  settings.style = style;
  settings.size = fontSize;
  settings.lineSpacing = lineSpacing;
  settings.horizontal = horizontal;
  settings.vertical = vertical;
  settings.wrap = wrap;
  settings.overflow = overflow;
  settings.bestFit = bestFit;
  settings.minSize = minSize;
  settings.maxSize = maxSize;
  settings.richText = richText;
  settings.colour = {255, 255, 255, 255};  // tinted when drawn
  settings.scale = scale;
  settings.width = width;
  settings.height = height;
  return settings;
}

const TextLayout& Label::Layout() {
  const Rect& area = GetNode().LaidOutRect();
  TextSettings settings = SettingsFor(area.width, area.height, paintScale);
  GlyphAtlas& atlas = CurrentGlyphAtlas();
  // An epoch change in the atlas also discards the layout, since its quads refer to pages and
  // places in that atlas. The paragraph direction is not part of TextSettings and so is compared
  // separately.
  if (!cached || !SameSettings(settings, cachedSettings) || cachedText != text || cached->atlasEpoch != atlas.Epoch() ||
      cachedRightToLeft != rightToLeftParagraphs) {
    cached = shapesRightToLeft && !richText && HasRightToLeft(text)
                 ? LayoutRightToLeft(text, settings)
                 : LayoutText(BuiltInResources::Fonts(), atlas, text, settings);
    cachedSettings = settings;
    cachedText = text;
    cachedRightToLeft = rightToLeftParagraphs;
  }
  return *cached;
}

// Markup would be torn apart by reordering, so only plain labels are shaped here; the right-to-left
// fixers take care of the rich ones.
TextLayout Label::LayoutRightToLeft(const Text& logical, TextSettings settings) {
  FontLibrary& fonts = BuiltInResources::Fonts();
  GlyphAtlas& atlas = CurrentGlyphAtlas();
  // The size is fitted once, on the joined letters, and then fixed: if 22 fits, both the wrapping
  // and the final layout use 22. The settings are a copy, so Layout still caches the ones with
  // best fit on and finds them equal next time.
  if (settings.bestFit) {
    settings.size = LayoutText(fonts, atlas, JoinArabicLetters(logical), settings).fontSizeUsed;
    settings.bestFit = false;
  }
  Text display = WrapForDisplay(
      logical, [&](const Text& joined) { return LayoutText(fonts, atlas, joined, settings).LineStarts(); }, false,
      false, rightToLeftParagraphs);
  return LayoutText(fonts, atlas, display, settings);
}

float Label::PreferredHeight(float width) {
  // The huge height stands for no limit. Best fit must be off, or the size would be fitted to that
  // height instead of being fontSize.
  TextSettings settings = SettingsFor(width, 100000, paintScale);
  settings.bestFit = false;
  // A text that is drawn joined is measured joined: its letters standing alone are wider and would wrap
  // into more lines than the label shows.
  const bool joined = shapesRightToLeft && !richText && HasRightToLeft(text);
  TextLayout layout =
      LayoutText(BuiltInResources::Fonts(), CurrentGlyphAtlas(), joined ? JoinArabicLetters(text) : text, settings);
  return std::ceil(layout.height);
}

void Label::Paint(PaintContext& context) {
  Color tint = color.WithAlpha(color.a * context.alpha);
  if (tint.a <= 0 || text.empty()) return;
  // This must come before Layout, which reads it through SettingsFor; a changed scale lays the
  // text out again.
  paintScale = context.scale;
  const TextLayout& layout = Layout();
  for (const GlyphQuad& quad : layout.quads) {
    const Texture* page = GlyphPageTexture(quad.page);
    if (!page) continue;
    // Quads are in units from the label's corner. With x0 10, scrollOffset 4, scale 2 and the
    // label at pixel 100, the glyph starts at 100 + 6 * 2 = 112.
    Rect to{context.pixels.x + (quad.x0 - scrollOffset) * context.scale, context.pixels.y + quad.y0 * context.scale,
            (quad.x1 - quad.x0) * context.scale, (quad.y1 - quad.y0) * context.scale};
    Color glyph = tint;
    if (richText)
      glyph = tint * Color{quad.colour.red / 255.f, quad.colour.green / 255.f, quad.colour.blue / 255.f,
                           quad.colour.alpha / 255.f};
    Vec2 corners[4];
    TransformCorners(context, GetNode(), to, corners);
    Vec2 uvs[4] = {{quad.u0, quad.v0}, {quad.u1, quad.v0}, {quad.u1, quad.v1}, {quad.u0, quad.v1}};
    context.list.Quad(page, corners, uvs, glyph);
  }
}

}  // namespace flickwell::inline platform::ui
