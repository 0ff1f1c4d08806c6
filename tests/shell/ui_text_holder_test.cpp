/*
 * Checks the table that puts interface texts into labels, and two small helpers, one that draws
 * underlines and one that copies a label's text into a rich label. Texts and slots pair by
 * position: the n-th entry goes to the n-th slot in allText, while the identifier serves for
 * looking a text up. Tests add their slots with SlotLabel, in table order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "shell/text_helpers.h"
#include "shell/ui_text_holder.h"

namespace flickwell::shell {
namespace {

class TextTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resources lie beside the folder that holds the executable: a test at out/bin/tests reads
    // out/resources.
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    device.Run([&] {
      Prefs::Attach(&settings, folder.string());
      holder = &device.CreateNode("UITextHolder").Add<UITextHolder>();
    });
  }
  ui::Label& SlotLabel(const std::string& identifier, const char16_t* sceneText) {
    ui::Label* made = nullptr;
    device.Run([&] {
      made = &device.CreateNode(identifier).Add<ui::Label>();
      made->SetText(sceneText);
      holder->allText.push_back({identifier, {made->Self<ui::Label>()}, {}});
    });
    return *made;
  }
  // The order of these members matters: the settings path is made from the folder, and the device,
  // declared after the store, is destroyed before it.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("flickwell-texts-" + std::to_string(getpid()));
  SettingsStore settings{(folder / "settings.json").string()};
  Device device;
  UITextHolder* holder = nullptr;
};

TEST_F(TextTable, AppliesEntriesBySlotAndLooksTheFirstSlotUp) {
  auto& first = SlotLabel("joinTxt", u"scene");
  auto& twin = SlotLabel("joinTxt", u"scene");
  auto& cleared = SlotLabel("roomFullTxt", u"scene");
  auto& empty = SlotLabel("gameName", u"scene");
  auto& beyond = SlotLabel("yourTurnText", u"kept");
  // Four entries meet five slots. The twins at 0 and 1 get Join and Enter although they share an
  // identifier, and looking joinTxt up gives Join, the first.
  holder->uIInterfaceText.textContent = {u"Join", u"Enter", std::nullopt, u""};
  holder->UpdateTextComponents();
  EXPECT_EQ(first.GetText(), u"Join");
  EXPECT_EQ(twin.GetText(), u"Enter");
  EXPECT_EQ(cleared.GetText(), u"") << "a null entry clears its labels";
  EXPECT_EQ(empty.GetText(), u"");
  EXPECT_EQ(beyond.GetText(), u"kept") << "slots past the end of the table keep their texts";
  const struct {
    const char* identifier;
    const char16_t* text;
  } lookups[] = {
      {"joinTxt", u"Join"}, {"roomFullTxt", u""}, {"gameName", u""}, {"yourTurnText", u""}, {"noSuchTxt", u""}};
  for (const auto& lookup : lookups)
    EXPECT_EQ(holder->GetUITextByIndentifier(lookup.identifier), lookup.text) << lookup.identifier;
}

TEST_F(TextTable, LoadsTheBuiltInTableWhenNothingIsStored) {
  auto& name = SlotLabel("gameName", u"");
  // The lone slot takes entry 0, so the test holds only while the built-in table begins with this
  // name.
  device.Run([&] { holder->StartRoutine(holder->LoadUITextFromJson()); });
  for (int i = 0; i < 5; ++i) device.Step(1.0 / 60);
  EXPECT_EQ(holder->GetUITextByIndentifier("gameName"), u"Flickwell");
  EXPECT_EQ(name.GetText(), u"Flickwell");
}

TEST_F(TextTable, UnderlinesFollowTheirSourceAndCopiesNeedALegacyParent) {
  ui::Label *source = nullptr, *line = nullptr;
  ui::RichLabel* orphan = nullptr;
  device.Run([&] {
    source = &device.CreateNode("source").Add<ui::Label>();
    source->SetText(u"ab c");
    Node& underline = device.CreateNode("underline");
    line = &underline.Add<ui::Label>();
    underline.Add<UnderlineTest>().sourceTxt = source->Self<ui::Label>();
    Node& lonely = device.CreateNode("lonely");
    orphan = &device.CreateNode("rich", &lonely).Add<ui::RichLabel>();
    orphan->SetText(u"as it was");
    orphan->GetNode().Add<UITextToRichText>();
  });
  device.Step(1.0 / 60);
  device.Step(1.0 / 60);
  // The counts fit two underscores for a letter and one for a space: 2 + 2 + 1 + 2 = 7, and a lone
  // letter gives 2.
  EXPECT_EQ(line->GetText(), u"_______");
  source->SetText(u"a");
  device.Step(1.0 / 60);
  EXPECT_EQ(line->GetText(), u"__");
  EXPECT_EQ(orphan->GetText(), u"as it was");
}

}  // namespace
}  // namespace flickwell::shell
