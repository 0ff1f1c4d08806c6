#pragma once

#include <optional>

#include "platform/font.h"
#include "platform/text.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace flickwell::inline platform::ui {

// A text in a rectangle: wrapped, aligned, optionally fitted to the rectangle, with the starts of
// its laid-out lines. The layout is redone only when the text, the settings or the size change.
class Label : public Graphic, public SizeSource {
 public:
  Label();

  FontStyle style = FontStyle::Regular;
  int fontSize = 16;  // interface units per em
  float lineSpacing = 1;
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  bool wrap = true;
  VerticalOverflow overflow = VerticalOverflow::Overflow;
  bool bestFit = false;
  int minSize = 10, maxSize = 40;
  bool richText = false;
  // A text that holds Arabic (a name or a message typed by a player) is shown joined and right to
  // left, wrapped in its reading order. Off for a label that is given text already in display order.
  bool shapesRightToLeft = true;
  // Such a text reads right to left however many Latin letters it holds, as every text of a right-to-left
  // interface does; otherwise its letters decide, and an English sentence around an Arabic name reads left
  // to right.
  bool rightToLeftParagraphs = false;
  // Moves the drawn text left by this many units (a field scrolls its text under the caret).
  float scrollOffset = 0;

  const Text& GetText() const { return text; }
  void SetText(Text value);
  void SetText(std::string_view utf8) { SetText(ToText(utf8)); }

  // The laid-out text at the element's current size (laying it out first if need be).
  const TextLayout& Layout();
  std::vector<size_t> LineStarts() { return Layout().LineStarts(); }
  int FontSizeUsed() { return Layout().fontSizeUsed; }
  // The settings this label lays out with for a rectangle of `width` x `height` units.
  TextSettings SettingsFor(float width, float height, float scale) const;

  float PreferredHeight(float width) override;
  void Paint(PaintContext& context) override;

 private:
  TextLayout LayoutRightToLeft(const Text& logical, TextSettings settings);
  Text text;
  std::optional<TextLayout> cached;
  TextSettings cachedSettings;
  Text cachedText;
  bool cachedRightToLeft = false;
  float paintScale = 1;
};

// The rich-text label: markup is on.
class RichLabel : public Label {
 public:
  RichLabel() { richText = true; }
};

// The atlas pages of the current device as textures, brought up to date when a page changed.
const Texture* GlyphPageTexture(int page);
GlyphAtlas& CurrentGlyphAtlas();

}  // namespace flickwell::inline platform::ui
