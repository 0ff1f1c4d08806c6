#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_host.h"
#include "content/arabic_translator_ctrl.h"
#include "content/update_api_manager.h"
#include "platform/bidi.h"
#include "platform/native/null_text_input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/input_field.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "scenes/one_game.h"
#include "screen_tour.h"
#include "shell/ui_text_holder.h"
#include "support/first_start.h"
#include "support/sample_content.h"
#include "support/shown_text.h"

namespace flickwell::scenes {
namespace {

using content::ArabicTranslatorCtrl;

// "Which planet of our solar system is called the red planet, and why does it carry that name? And what
// colour is its sky at sunset?"
constexpr const char16_t* kArabicQuestion =
    u"\u0645\u0627 \u0647\u0648 \u0627\u0644\u0643\u0648\u0643\u0628 \u0627\u0644\u0630\u064A "
    u"\u064A\u0633\u0645\u0649 \u0627\u0644\u0643\u0648\u0643\u0628 \u0627\u0644\u0623\u062D\u0645\u0631 "
    u"\u0641\u064A \u0646\u0638\u0627\u0645\u0646\u0627 \u0627\u0644\u0634\u0645\u0633\u064A\u060C "
    u"\u0648\u0644\u0645\u0627\u0630\u0627 \u064A\u062D\u0645\u0644 \u0647\u0630\u0627 "
    u"\u0627\u0644\u0627\u0633\u0645\u061F \u0648\u0645\u0627 \u0644\u0648\u0646 \u0633\u0645\u0627\u0626\u0647 "
    u"\u0639\u0646\u062F \u0627\u0644\u063A\u0631\u0648\u0628\u061F";
constexpr const char16_t* kFirstWord = u"\u0645\u0627";
constexpr const char16_t* kLastWord = u"\u0627\u0644\u063A\u0631\u0648\u0628\u061F";

// What the controller adds: the copies, and the invisible layout texts of the rich labels.
bool IsCopy(const Node& node) {
  return node.name.find(ArabicTranslatorCtrl::kCopySuffix) != std::string::npos ||
         node.name == ArabicTranslatorCtrl::kRichLayoutName;
}

// What a player sees of a label and a field, to compare before and after a round of languages.
struct Seen {
  std::string path;
  Text text;
  Color color;
  bool enabled = false;
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  bool operator==(const Seen&) const = default;
};

std::string PathOf(const Node& node) {
  std::string path = node.name;
  for (const Node* at = node.Parent(); at; at = at->Parent()) path = at->name + "/" + path;
  return path;
}

class RightToLeft : public OneGame {
 protected:
  Node* Anywhere(std::string_view name) { return tools::Anywhere(game->GetDevice(), name); }
  ui::InputField* NameField() {
    Node* canvas = game->GetDevice().Find("RegistrationCanvas");
    Node* node = canvas ? canvas->FindChild("Column/Form/Card/nameTxt/Input") : nullptr;
    return node ? node->Get<ui::InputField>() : nullptr;
  }
  void Type(const std::string& utf8) {
    Run([&] { NameField()->Activate(); });
    input.Push({.kind = InputEvent::Kind::TextTyped, .text = utf8});
    Play(0.1);
  }
  std::vector<Seen> Everything() {
    std::vector<Seen> seen;
    Run([&] {
      for (ui::Label* label : game->GetDevice().FindComponents<ui::Label>(true))
        if (!IsCopy(label->GetNode()))
          seen.push_back(
              {PathOf(label->GetNode()), label->GetText(), label->color, label->Enabled(), label->horizontal});
      for (ui::InputField* field : game->GetDevice().FindComponents<ui::InputField>(true))
        seen.push_back({PathOf(field->GetNode()), field->GetText(), {}, field->Enabled(), {}});
    });
    return seen;
  }
};

TEST_F(RightToLeft, EnglishArabicEnglishLeavesEveryLabelAndFieldAsItWasAndTypingWorksInEach) {
  Play(7);  // past the splash and the controller's first look at the language
  Type("Ana");
  const std::vector<Seen> before = Everything();
  Run([] { EXPECT_FALSE(ArabicTranslatorCtrl::Instance->areArabicTranslatorsAdded); });

  ChooseLanguage("ar");
  Play(2.5);
  Type("\xD8\xA8");  // beh
  Run([&] {
    Node* field = NameField()->GetNode().FindChild("Text Area/Text");
    ASSERT_TRUE(field);
    Node* copy = field->FindChild(std::string("Text") + ArabicTranslatorCtrl::kCopySuffix);
    ASSERT_TRUE(copy && copy->ActiveInHierarchy());
    // The typed Latin name and the Arabic letter after it, shown right to left.
    EXPECT_EQ(copy->Get<ui::Label>()->GetText(), ShapeArabic(u"Ana\u0628"));
    EXPECT_EQ(field->Get<ui::Label>()->color.a, 0);
    // A title of the form stands against the right side.
    Node* caption = game->GetDevice().Find("RegistrationCanvas")->FindChild("Column/Form/Card/nameTxt/nameTxt");
    ASSERT_TRUE(caption);
    EXPECT_EQ(
        caption->FindChild(std::string("nameTxt") + ArabicTranslatorCtrl::kCopySuffix)->Get<ui::Label>()->horizontal,
        HorizontalAlignment::Right);
  });

  ChooseLanguage("en");
  Play(0.5);
  Run([&] {
    NameField()->SetText(u"Ana");
    EXPECT_FALSE(NameField()
                     ->GetNode()
                     .FindChild(std::string("Text Area/Text/Text") + ArabicTranslatorCtrl::kCopySuffix)
                     ->ActiveSelf());
  });
  Play(0.1);
  const std::vector<Seen> after = Everything();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_TRUE(after[i] == before[i]) << before[i].path << ": \"" << ToUtf8(before[i].text) << "\" became \""
                                       << ToUtf8(after[i].text) << "\", alpha " << before[i].color.a << " -> "
                                       << after[i].color.a << ", enabled " << before[i].enabled << " -> "
                                       << after[i].enabled << ", alignment " << int(before[i].horizontal) << " -> "
                                       << int(after[i].horizontal);
  Type("!");
  Run([&] { EXPECT_EQ(NameField()->GetText(), u"Ana!"); });
}

// In Arabic the caret of a field stands where the next letter goes, on the text as it is shown: left of
// the last letter typed, right of the first after Home, between two letters after a step back, and left
// of what is left after an erase.
TEST_F(RightToLeft, TheCaretOfAnArabicFieldStandsWhereTheNextLetterGoes) {
  Play(7);
  ChooseLanguage("ar");
  Play(2.5);
  // Beh, teh, theh: three letters that join, each one unit and one glyph.
  Type("\xD8\xA8\xD8\xAA\xD8\xAB");
  // The caret's x, and the shown letters' edges from the right: the first letter's right edge, the
  // boundary between the first and second, and so on to the last letter's left edge. The caret, two units
  // wide, must lie inside the field's text area, which clips it.
  const auto look = [&] {
    Play(0.1);
    std::pair<float, std::vector<float>> seen;
    Run([&] {
      ui::InputField* field = NameField();
      Node* text = field->GetNode().FindChild("Text Area/Text");
      Node* copy = text->FindChild(std::string("Text") + ArabicTranslatorCtrl::kCopySuffix);
      ASSERT_TRUE(copy && copy->ActiveInHierarchy());
      ui::Label* shown = copy->Get<ui::Label>();
      const float left = copy->LaidOutRect().x - shown->scrollOffset;
      const auto& boxes = shown->Layout().characters;
      // Display order runs left to right: the last letter typed is the leftmost.
      for (size_t i = boxes.size(); i-- > 0;) seen.second.push_back(left + boxes[i].x + boxes[i].advance);
      if (!boxes.empty()) seen.second.push_back(left + boxes[0].x);
      const Rect bar = field->caret->GetNode().LaidOutRect();
      const Rect area = field->GetNode().FindChild("Text Area")->LaidOutRect();
      EXPECT_GE(bar.x, area.x);
      EXPECT_LE(bar.x + bar.width, area.x + area.width + 0.01f) << "the caret is cut off";
      seen.first = bar.x;
    });
    return seen;
  };
  const auto key = [&](Key which) {
    input.Push({.kind = InputEvent::Kind::KeyDown, .key = which});
    Play(0.05);
  };
  auto [caret, edges] = look();
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_NEAR(caret, edges[3], 1.5) << "after typing: left of the last letter";
  key(Key::Home);
  std::tie(caret, edges) = look();
  EXPECT_NEAR(caret, edges[0], 2.5) << "at the start: right of the first letter";
  key(Key::End);
  key(Key::Left);
  std::tie(caret, edges) = look();
  Run([&] { EXPECT_EQ(NameField()->CaretIndex(), 2u); });
  EXPECT_NEAR(caret, edges[2], 1.5) << "one letter back: between the second and the third";
  key(Key::End);
  key(Key::Backspace);
  std::tie(caret, edges) = look();
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_NEAR(caret, edges[2], 1.5) << "after an erase: left of what is left";
}

TEST_F(RightToLeft, AnArabicQuestionOfThreeLinesStartsOnItsTopLine) {
  Play(0.1);
  ChooseLanguage("ar");
  Play(3.5);
  ui::Label* question = nullptr;
  Run([&] {
    for (ui::Label* label : game->GetDevice().FindComponents<ui::Label>(true))
      if (label->Name() == "QuestionText") question = label;
    ASSERT_TRUE(question);
    question->SetText(kArabicQuestion);
    for (Node* root : game->GetDevice().Roots())
      if (root->name == "QuizCanvas") root->Show();
  });
  ASSERT_TRUE(question);
  Play(0.2);
  Text shown;
  Run([&] {
    Node* copy = question->GetNode().FindChild(std::string("QuestionText") + ArabicTranslatorCtrl::kCopySuffix);
    ASSERT_TRUE(copy && copy->ActiveInHierarchy());
    shown = copy->Get<ui::Label>()->GetText();
  });
  const std::vector<Text> lines = Split(shown, u'\n');
  ASSERT_EQ(lines.size(), 3u) << ToUtf8(shown);
  // Each line reads from the right: the sentence's first word ends the top line's characters, its last
  // word starts the bottom line's.
  const Text first = ShapeArabic(kFirstWord);
  const Text last = ShapeArabic(kLastWord);
  EXPECT_TRUE(lines.front().ends_with(first)) << ToUtf8(shown);
  EXPECT_TRUE(lines.back().starts_with(last)) << ToUtf8(shown);
}

// A class that reads Arabic: the sample campaign stored in Arabic before the first start, as a download
// leaves it. The player changes the language through the content menu, tap by tap.
class StoredArabic : public RightToLeft {
 protected:
  virtual std::string StoredLanguage() const { return "ar"; }
  void SetUp() override {
    RightToLeft::SetUp();
    std::string error;
    bool stored = false;
    Run([&] { stored = support::StoreSampleContent(StoredLanguage(), &error); });
    ASSERT_TRUE(stored) << error;
  }
  // A tap where a finger would put it; false when something else lies over the node.
  bool Tap(Node& node) {
    Vec2 at;
    bool reachable = false;
    Run([&] {
      game->Interface().Layout();
      at = game->Interface().PixelCentre(node);
      ui::Graphic* hit = game->Interface().HitTest(at);
      for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent()) reachable |= up == &node;
    });
    if (!reachable) return false;
    input.Push({InputEvent::Kind::PointerDown, 1, at});
    input.Push({InputEvent::Kind::PointerUp, 1, at});
    Play(0.05);
    return true;
  }
  Node* Named(const std::string& name) {
    Node* found = nullptr;
    Run([&] {
      for (ui::Button* button : game->GetDevice().FindComponents<ui::Button>())
        if (!found && button->GetNode().name == name && button->GetNode().ActiveInHierarchy())
          found = &button->GetNode();
    });
    return found;
  }
  // The hidden corner, the sub-menu, the language list and its row, then the menu's close button.
  void PickLanguage(const std::string& code, bool close = true) {
    Node* corner = nullptr;
    Run([&] { corner = game->GetDevice().Find("RegistrationCanvas")->FindChild("APIMenuButton"); });
    ASSERT_TRUE(corner);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tap(*corner)) << "the corner, tap " << i + 1;
    Play(0.8);  // the sub-menu slides in
    Node* change = Named("changeContentTxt");
    ASSERT_TRUE(change && Tap(*change)) << "the sub-menu's entry of the content choice";
    Play(0.8);
    Node* languages = nullptr;
    Run([&] { languages = content::UpdateAPIManager::Instance->languageDropDown->openButton->GetNode().Self().Get(); });
    ASSERT_TRUE(languages && Tap(*languages)) << "the language list";
    Node* row = nullptr;
    Run([&] {
      for (Node* option : content::UpdateAPIManager::Instance->languageDropDown->rows->Children())
        if (option->FindChild("Text")->Get<ui::Label>()->GetText() == ToText(code)) row = option;
    });
    ASSERT_TRUE(row && Tap(*row)) << "the row of " << code;
    if (!close) return;
    Node* closeButton = nullptr;
    Run([&] { closeButton = &content::UpdateAPIManager::Instance->closeApiMenuBtn->GetNode(); });
    ASSERT_TRUE(Tap(*closeButton)) << "the menu's close button";
    Run([&] { EXPECT_EQ(Prefs::GetString("SelectedLanguagePrefs"), code); });
  }
  // What a slot's labels put on the screen, next to the shaped form of the slot's text: a copy shows
  // its text as it stands, a label that shapes itself shows its text joined and right to left.
  void ExpectShownShaped(const std::string& identifier, const std::string& when) {
    Run([&] {
      const Text logical = shell::UITextHolder::Instance->GetUITextByIndentifier(identifier);
      ASSERT_TRUE(HasRightToLeft(logical)) << identifier << " has no Arabic text " << when;
      for (const shell::UITextField& slot : shell::UITextHolder::Instance->allText) {
        if (slot.uiTextIdentifiers != identifier) continue;
        for (ui::Label* label : support::SlotLabels(slot)) {
          if (!label->GetNode().ActiveInHierarchy()) continue;
          const ui::Label& shown = support::ShownLabel(*label);
          EXPECT_EQ(ToUtf8(support::DrawnText(shown)), ToUtf8(ShapeArabic(logical)))
              << identifier << " at " << PathOf(shown.GetNode()) << " " << when;
        }
      }
    });
  }
  // Each label of the registration form as it stands on the screen: the words drawn and their side.
  std::vector<Seen> TheForm() {
    std::vector<Seen> seen;
    Run([&] {
      Node* form = game->GetDevice().Find("RegistrationCanvas");
      for (ui::Label* label : form->GetAllInChildren<ui::Label>()) {
        if (IsCopy(label->GetNode()) || !label->Enabled()) continue;
        const ui::Label& shown = support::ShownLabel(*label);
        // A label whose copy does not show is drawn only while it can be seen itself.
        if (&shown == label && label->color.a == 0) continue;
        seen.push_back({PathOf(label->GetNode()), support::DrawnText(shown), {}, true, shown.horizontal});
      }
    });
    return seen;
  }
  void ExpectHintsShaped(const std::string& when) {
    for (const char* identifier : {"namePlaceholderTxt", "divisionPlaceholderTxt", "consentTxt"})
      ExpectShownShaped(identifier, when);
  }
};

TEST_F(StoredArabic, TheFormStandsRightToLeftAsTheSplashGivesWayAndNothingMovesAfter) {
  Play(support::kSplashSeconds + 0.2);
  const std::vector<Seen> first = TheForm();
  ExpectHintsShaped("as the form shows");
  Play(5);  // past the controller's set-up after the start
  const std::vector<Seen> later = TheForm();
  ASSERT_EQ(first.size(), later.size());
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_TRUE(first[i] == later[i]) << first[i].path << ": \"" << ToUtf8(first[i].text) << "\" became \""
                                      << ToUtf8(later[i].text) << "\", alignment " << int(first[i].horizontal) << " -> "
                                      << int(later[i].horizontal);
}

// A new player of the sample campaign starts in its first language, English, and picks Arabic.
class StoredEnglish : public StoredArabic {
 protected:
  std::string StoredLanguage() const override { return "en"; }
};

TEST_F(StoredEnglish, AFirstChangeIntoArabicStandsRightToLeftAtOnceAndNothingMovesAfter) {
  Play(8);
  PickLanguage("ar");
  Play(0.1);
  const std::vector<Seen> first = TheForm();
  Play(3);  // past the copies, a second after the change, and the switch to them, two seconds after
  const std::vector<Seen> later = TheForm();
  ASSERT_EQ(first.size(), later.size());
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(first[i].horizontal, later[i].horizontal) << first[i].path << " \"" << ToUtf8(later[i].text) << "\"";
  ExpectHintsShaped("after the first change into Arabic");
}

// The message after a pick names the campaign in Latin letters, more of them than its Arabic words
// have: in the Arabic interface it still reads from the right, the name first and the "!" last.
TEST_F(StoredEnglish, TheCampaignLoadedMessageReadsFromTheRightWhateverTheNameHolds) {
  Play(8);
  PickLanguage("ar", false);  // the message stands in the menu, under the lists
  // Until the copies come the message draws itself, in the same order.
  Play(0.1);
  Run([&] {
    ui::Label* message = content::UpdateAPIManager::Instance->campaignSelectionMsgTxt.Get();
    ASSERT_TRUE(message && message->GetNode().ActiveInHierarchy() && message->color.a > 0);
    const Text drawn = WrapForDisplay(
        message->GetText(), [](const Text&) { return std::vector<size_t>{0}; }, false, false,
        message->rightToLeftParagraphs);
    EXPECT_EQ(drawn.front(), u'!') << ToUtf8(drawn) << " as the message shows";
  });
  Play(3);
  Text drawn;
  Run([&] {
    ui::Label* message = content::UpdateAPIManager::Instance->campaignSelectionMsgTxt.Get();
    ASSERT_TRUE(message && message->GetNode().ActiveInHierarchy());
    ASSERT_TRUE(HasRightToLeft(message->GetText())) << ToUtf8(message->GetText());
    Node* copy = message->GetNode().FindChild(message->Name() + ArabicTranslatorCtrl::kCopySuffix);
    ASSERT_TRUE(copy && copy->ActiveInHierarchy());
    drawn = copy->Get<ui::Label>()->GetText();
  });
  // Drawn from the left: the "!" that ends the sentence, and at the right the quote that opens it.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), u'!') << ToUtf8(drawn);
  EXPECT_EQ(drawn.back(), u'"') << ToUtf8(drawn);
}

TEST_F(StoredArabic, HintsAndTheConsentLineReadRightToLeftAtTheStartAndAfterEachChangeOfLanguage) {
  Play(8);  // past the splash and the controller's set-up, 5 s in, and its copies 2 s later
  ExpectHintsShaped("at the start");
  PickLanguage("en");
  Play(1);
  PickLanguage("ar");
  Play(3);
  ExpectHintsShaped("after a change into Arabic");
  PickLanguage("en");
  Play(1);
  PickLanguage("ar");
  Play(3);
  ExpectHintsShaped("after a second change into Arabic");
}

// The end panel's names come in as the panel shows: the frame that shows them draws them where they stay.
TEST_F(StoredArabic, TheEndPanelsRowsStandWhereTheyStayFromTheFrameTheyShow) {
  Play(8);
  Run([&] { game->GetDevice().LoadScene("CarromGame"); });
  Play(3);
  // What each label of the panel puts on the screen: the copy once it has taken over, the label before.
  auto drawn = [&] {
    std::vector<Seen> seen;
    Run([&] {
      Node* panel = Anywhere("GameOverPanel");
      ASSERT_TRUE(panel);
      for (ui::Label* label : panel->GetAllInChildren<ui::Label>()) {
        if (IsCopy(label->GetNode()) || !label->Enabled() || label->GetText().empty()) continue;
        ui::Label* shown = label;
        if (label->color.a == 0) {
          Node* copy = label->GetNode().FindChild(label->Name() + ArabicTranslatorCtrl::kCopySuffix);
          if (!copy || !copy->ActiveInHierarchy()) continue;
          shown = copy->Get<ui::Label>();
        }
        seen.push_back({PathOf(label->GetNode()), label->GetText(), {}, true, shown->horizontal});
      }
    });
    return seen;
  };
  Run([&] {
    for (Node* at = Anywhere("GameOverPanel"); at; at = at->Parent()) at->Show();
    for (const char* column : {"Names", "Scores"})
      for (int i = 0; i < 2; ++i) {
        Node* row = Anywhere(column)->Children()[i];
        row->Show();
        row->Get<ui::Label>()->SetText(column[0] == 'S' ? u"12" : u"\u0644\u064A\u0644\u0649");
      }
  });
  Play(1.0 / 60);
  const std::vector<Seen> first = drawn();
  Play(1.5);
  const std::vector<Seen> later = drawn();
  ASSERT_EQ(first.size(), later.size());
  ASSERT_GE(first.size(), 6u);  // the title, two heads, two names, two scores, the buttons' words
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(int(first[i].horizontal), int(later[i].horizontal))
        << first[i].path << " \"" << ToUtf8(first[i].text) << "\"";
}

}  // namespace
}  // namespace flickwell::scenes
