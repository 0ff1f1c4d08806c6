/*
 * Checks how stored pictures and interface texts reach the screens. The holder turns picture files
 * into sprites and keeps texts by slot; a loader in a later scene copies both to that scene's
 * images and labels, and leaves alone what the holder knows nothing of. The holder is created
 * first, since the loader reads from it. The last test drives a tap counter with timed clicks.
 * Nodes are touched inside On, and Run lets device time pass before results are read.
 */
#include "content/api_data_holder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/api_data_loader.h"
#include "content/api_menu_btn_handler.h"
#include "content/content_test_fixture.h"
#include "platform/log.h"
#include "platform/picture.h"

namespace flickwell::content {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class KeptContent : public ContentTest {};
class HiddenMenu : public ContentTest {};

Bytes Png(int width, int height) {
  Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 200)};
  return EncodePng(picture);
}

// The second argument divides the picture's width: 1000 / 2 gives the 500 pixels expected below.
TEST_F(KeptContent, StoredPicturesBecomeTheHoldersSprites) {
  const std::string background = JoinPath(Data(), "background.png");
  const std::string splash = JoinPath(Data(), "splash.png");
  const std::string notAPicture = JoinPath(Data(), "notes.png");
  Put(background, Png(1000, 30));
  Put(splash, Png(9, 4));
  Put(notAPicture, "just words");
  LogCapture log;
  On([&] {
    auto& holder = device->CreateNode("APIDataHolder").Add<APIDataHolder>();
    holder.SaveImagesReferences(background, 2, APIDataHolder::kBackgroundImage);
    // A failed ASSERT returns from the lambda alone, so the log check after On still runs.
    ASSERT_TRUE(holder.bgSprite);
    // The left half, from the top left corner.
    EXPECT_EQ(holder.bgSprite.Area(), (Rect{0, 0, 500, 30}));
    EXPECT_EQ(holder.bgSprite.texelsPerUnit, 100);
    EXPECT_EQ(holder.bgSprite.pivot, (Vec2{0.5f, 0.5f}));

    // The same divisor of 2 would make 4 of the 9 pixels, so a width of 9 shows that it isn't
    // applied to this kind.
    holder.SaveImagesReferences(splash, 2, APIDataHolder::kSplashImage);
    EXPECT_EQ(holder.splashBGSprite.Area(), (Rect{0, 0, 9, 4})) << "the splash keeps the whole picture";
    holder.SaveImagesReferences(splash, 4, APIDataHolder::kLogoImage);
    EXPECT_EQ(holder.logoSprite.Area().width, 2) << "integer division";

    // The copy shares the texture pointer, so the comparison below fails even if an equal picture
    // was loaded anew.
    const Sprite before = holder.bgSprite;
    holder.SaveImagesReferences(JoinPath(Data(), "missing.png"), 1, APIDataHolder::kBackgroundImage);
    holder.SaveImagesReferences(notAPicture, 1, APIDataHolder::kBackgroundImage);
    // The file is readable here, but no width can be had by dividing by 0, so this call must
    // change nothing either.
    holder.SaveImagesReferences(background, 0, APIDataHolder::kBackgroundImage);
    EXPECT_EQ(holder.bgSprite.texture, before.texture) << "nothing usable: the sprite stays";
    EXPECT_EQ(holder.bgSprite.Area(), before.Area());
    EXPECT_FALSE(holder.tutorialSprite);
  });
  EXPECT_THAT(log.Messages(LogLevel::Error, "device"), Contains(HasSubstr("SetStoredTexToUI_IMG error: ")));
}

TEST_F(KeptContent, LoaderGivesKeptTextsToSlotsByIdentifier) {
  Ref<ui::Label> known, unknown, nulled;
  On([&] {
    auto& holder = device->CreateNode("APIDataHolder").Add<APIDataHolder>();
    // Slots and texts pair by position: 0 is "Name", 1 is null, 2 is the second text for the same
    // identifier.
    holder.uiAllText = {{"nameTxt", {}, {}}, {"emailTxt", {}, {}}, {"nameTxt", {}, {}}};
    holder.uiInterfaceText.textContent = {u"Name", std::nullopt, u"Second name slot"};

    Node& scene = device->CreateNode("Later scene");
    auto label = [&](const char* name, const char* text) {
      auto& made = device->CreateNode(name, &scene).Add<ui::Label>();
      made.SetText(text);
      return made.Self<ui::Label>();
    };
    known = label("name", "scene name");
    nulled = label("email", "scene email");
    unknown = label("city", "scene city");
    auto& loader = scene.Add<APIDataLoader>();
    // The loader lists its identifiers in another order than the holder: matching by position
    // would give "Name" to the city label.
    loader.allUITextbox = {{"cityTxt", {unknown}, {}}, {"emailTxt", {nulled}, {}}, {"nameTxt", {known}, {}}};
  });
  Run(0.1);
  EXPECT_EQ(known->GetText(), u"Name") << "the first slot of an identifier";
  // A known slot whose text is null empties the label, while an identifier the holder lacks leaves
  // the scene's text.
  EXPECT_EQ(nulled->GetText(), u"");
  EXPECT_EQ(unknown->GetText(), u"scene city");
}

TEST_F(KeptContent, LoaderKeepsTheBuiltInArtWhereTheCampaignHasNone) {
  Ref<ui::Image> background, logo;
  On([&] {
    auto& holder = device->CreateNode("APIDataHolder").Add<APIDataHolder>();
    // The widths tell the sources apart: 6 is the holder's picture, 2 the scene's own.
    holder.logoSprite.texture = std::make_shared<Texture>(Picture{6, 3, std::vector<uint8_t>(6 * 3 * 4, 9)});
    Node& scene = device->CreateNode("Later scene");
    auto image = [&](const char* name) {
      auto& made = device->CreateNode(name, &scene).Add<ui::Image>();
      made.sprite.texture = std::make_shared<Texture>(Picture{2, 2, std::vector<uint8_t>(16, 1)});
      return made.Self<ui::Image>();
    };
    background = image("background");
    logo = image("logo");
    auto& loader = scene.Add<APIDataLoader>();
    loader.backgroundSprite = {background};
    loader.logoSprite = {logo};
  });
  Run(0.1);
  EXPECT_EQ(background->sprite.texture->Width(), 2) << "no campaign background: the built-in one stays";
  EXPECT_EQ(logo->sprite.texture->Width(), 6);
}

TEST_F(HiddenMenu, FiveQuickTapsOpenTheMenuOnce) {
  const struct {
    const char* what;
    std::vector<double> tapGaps;  // seconds before each tap
    int opened;
  } cases[] = {
      {"five taps 0.15 s apart", {0.15, 0.15, 0.15, 0.15, 0.15}, 1},
      {"four taps, a pause, a tap", {0.15, 0.15, 0.15, 0.15, 0.3}, 0},
      {"ten quick taps", std::vector<double>(10, 0.1), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    APIMenuBtnHandler* handler = nullptr;
    int opened = 0;
    On([&] {
      handler = &device->CreateNode("MenuButton").Add<APIMenuBtnHandler>();
      handler->onTapClick.Add([&] { opened += 1; });
    });
    Run(0.5);
    for (double gap : c.tapGaps) {
      // One frame of the gap is run after the previous click, so two clicks lie exactly one gap
      // apart.
      Run(gap - kFrameSeconds);
      handler->OnClick({});
      Run(kFrameSeconds);
    }
    EXPECT_EQ(opened, c.opened);
  }
}

}  // namespace
}  // namespace flickwell::content
