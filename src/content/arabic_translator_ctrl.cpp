/*
 * Shows the interface's labels in Arabic by adding fixer components and, for plain labels, a child
 * copy that stands in for the source. SetupAllTexts is the way in at the start and on each change
 * of language or campaign: the first Arabic set-up attaches, and later ones only switch. Attaching
 * fills `textsArr` and the lists of special labels that SetTranslatorsActive reads. It runs after
 * a delay, so the first switch must be delayed longer than the attaching.
 */
#include "content/arabic_translator_ctrl.h"

#include <algorithm>

#include "content/content_drop_down.h"
#include "content/update_api_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_view.h"
#include "shell/arabic_auto_update_text.h"
#include "shell/arabic_text_manual_update.h"

namespace flickwell::content {

using namespace shell;

namespace {
// Compares nodes by identity; an entry whose node is gone gives null and matches nothing.
bool Contains(const std::vector<Ref<Node>>& list, const Node& node) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<Node>& entry) { return entry.Get() == &node; });
}

void AddOnce(std::vector<Ref<Node>>& list, const Node& node) {
  if (!Contains(list, node)) list.push_back(node.Self());
}

// Copies are known by their name alone, so one that is renamed would be treated as a source and
// given a copy of its own.
bool IsCopy(const Node& node) { return node.name.find(ArabicTranslatorCtrl::kCopySuffix) != std::string::npos; }

// Lists nested canvases beside the ones that hold them, so a walk over the labels of each canvas
// can meet the same label twice.
void CollectCanvases(Node& node, std::vector<Ref<Node>>& out) {
  if (node.Get<ui::Canvas>()) out.push_back(node.Self());
  for (Node* child : node.Children()) CollectCanvases(*child, out);
}

// Nearest first, starting with the node itself; empty when nothing up to the root has the
// component.
template <class T>
std::vector<T*> InSelfAndParents(Node& node) {
  std::vector<T*> found;
  for (Node* at = &node; at; at = at->Parent())
    if (T* component = at->Get<T>()) found.push_back(component);
  return found;
}

void SetAlpha(ui::Label& label, float alpha) {
  label.color = label.color.WithAlpha(alpha);
  label.GetDevice().MarkLayoutDirty();
}

// Members placed by a scene run in every language and keep their source hidden themselves.
bool HasSceneFixer(const Node& node) { return node.Get<ArabicAutoUpdateRichText>() || node.Get<ArabicMultilineText>(); }
}  // namespace

ui::Label& MakeRightToLeftCopy(ui::Label& source) {
  // The copy is a child that fills the source's box, so it moves with the source.
  // SetTranslatorsActive finds it by exactly this name, so the two places must agree. The text
  // isn't set here.
  Node& copy = source.GetDevice().CreateNode(source.Name() + ArabicTranslatorCtrl::kCopySuffix, &source.GetNode());
  copy.SetBox(RectBox::Fill());
  auto& label = copy.Add<ui::Label>();
  label.color = source.color;
  label.style = source.style;
  label.fontSize = source.fontSize;
  label.lineSpacing = source.lineSpacing;
  label.horizontal = source.horizontal;
  label.vertical = source.vertical;
  label.wrap = source.wrap;
  label.overflow = source.overflow;
  label.bestFit = source.bestFit;
  label.minSize = source.minSize;
  label.maxSize = source.maxSize;
  label.shapesRightToLeft = false;
  return label;
}

void ArabicTranslatorCtrl::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

void ArabicTranslatorCtrl::Begin() {
  UpdateAPIManager::onLangChanged.Subscribe(*this, [this](const std::string& code) { SetupAllTexts(code); });
  // This event brings a campaign, not a language, so the stored language is read instead.
  UpdateAPIManager::onCampaignChanged.Subscribe(*this, [this](const std::string&) { SetupAllTexts(); });
  // A player who reads Arabic meets the screens right to left as the splash gives way (it stands longer than
  // the attaching takes): set up after the splash, the form would flip under their eyes. The set-up after
  // the start then only switches.
  if (Prefs::GetString("SelectedLanguagePrefs") == "ar") SetupAllTexts("ar");
  StartRoutine(SetupAfterStart());
}

Routine ArabicTranslatorCtrl::SetupAfterStart() {
  co_await Seconds{kSetupDelay};
  SetupAllTexts();
}

void ArabicTranslatorCtrl::SetupAllTexts() { SetupAllTexts(Prefs::GetString("SelectedLanguagePrefs")); }

void ArabicTranslatorCtrl::SetupAllTexts(const std::string& language) {
  SetParagraphsRightToLeft(language == "ar");
  // Harmless before anything is attached: `textsArr` is still empty then and the switch has
  // nothing to walk over.
  if (language != "ar") {
    SetTranslatorsActive(false);
  } else if (areArabicTranslatorsAdded) {
    SetTranslatorsActive(true);
  } else {
    // Takes effect at once, while the copies come only after the attach delay, so tagged labels
    // already stand on the right in between.
    AlignFlippingSourcesRight();
    AttachTranslatorsToUITexts(language);
    StartRoutine(SetTranslatorsActive(true, kSwitchDelay));
  }
}

void ArabicTranslatorCtrl::SetParagraphsRightToLeft(bool on) {
  // Collected afresh each time, since `canvasesArr` is filled only by attaching and this runs for
  // every language. The exception lists don't apply here.
  std::vector<Ref<Node>> canvases;
  for (const Ref<Node>& root : UIRoots)
    if (root) CollectCanvases(*root, canvases);
  for (const Ref<Node>& canvas : canvases)
    if (canvas)
      for (ui::Label* label : canvas->GetAllInChildren<ui::Label>(true))
        // What a player types reads as its letters decide, and the caret follows that.
        if (!label->GetNode().GetInParent<ui::InputField>()) label->rightToLeftParagraphs = on;
}

void ArabicTranslatorCtrl::AlignFlippingSourcesRight() {
  std::vector<Ref<Node>> canvases;
  for (const Ref<Node>& root : UIRoots)
    if (root) CollectCanvases(*root, canvases);
  for (const Ref<Node>& canvas : canvases) {
    if (!canvas || Contains(exceptionCanvasesTArr, *canvas)) continue;
    for (ui::Label* label : canvas->GetAllInChildren<ui::Label>(true)) {
      const Node& node = label->GetNode();
      if (node.tag == kFlipTag && !IsCopy(node) && !Contains(exceptionTextsArr, node))
        label->horizontal = HorizontalAlignment::Right;
    }
  }
}

Routine ArabicTranslatorCtrl::SetTranslatorsActive(bool on, float delay) {
  co_await Seconds{delay};
  SetTranslatorsActive(on);
}

void ArabicTranslatorCtrl::AttachTranslatorsToUITexts(const std::string& language) {
  StartRoutine(Attaching(language));
}

// The language is taken by value because the routine goes on after its caller has returned; a
// reference could point to a string that is gone after the wait.
Routine ArabicTranslatorCtrl::Attaching(std::string language) {
  // Set before the wait, so that a second Arabic set-up during the delay switches instead of
  // attaching everything again.
  if (language == "ar") areArabicTranslatorsAdded = true;
  co_await Seconds{kAttachDelay};
  for (const Ref<Node>& root : UIRoots)
    if (root) CollectCanvases(*root, canvasesArr);
  for (const Ref<Node>& canvas : canvasesArr) {
    if (!canvas || Contains(exceptionCanvasesTArr, *canvas)) continue;
    for (ui::Label* label : canvas->GetAllInChildren<ui::Label>(true)) {
      // A rich label is a label too, so the narrower type is tested first. Rich labels get a
      // separate layout node, plain ones a copy or a fixer in place.
      if (auto* rich = dynamic_cast<ui::RichLabel*>(label))
        textsRichTextArr.push_back(rich->Self<ui::RichLabel>());
      else
        textsArr.push_back(label->Self<ui::Label>());
    }
  }
  // Exceptions leave the member list itself, not just this pass, so later switches don't touch
  // them either.
  std::erase_if(textsArr,
                [&](const Ref<ui::Label>& label) { return !label || Contains(exceptionTextsArr, label->GetNode()); });

  std::vector<Ref<ui::Label>> sources = textsArr;
  for (const Ref<ui::Label>& source : sources) {
    if (!source) continue;
    ui::Label& t = *source;
    auto fields = InSelfAndParents<ui::InputField>(t.GetNode());
    auto lists = InSelfAndParents<ui::Dropdown>(t.GetNode());
    auto menus = InSelfAndParents<ContentDropDown>(t.GetNode());
    // A label outside any field or list gets a copy. Within one, only the parts named below are
    // handled, and the other labels stay as they are.
    if (fields.empty() && lists.empty() && menus.empty()) {
      AttachAutoUpd(t, false);
      continue;
    }
    for (ui::InputField* field : fields) {
      // The typed text changes all the time and gets a copy that follows it; the placeholder is
      // fixed in place.
      if (field->textLabel.Get() == &t) {
        if (ui::Label* copy = AttachAutoUpd(t, true)) AddOnce(inputFieldsTexts, copy->GetNode());
      } else if (field->placeholder.Get() == &t) {
        AttachManualUpd(t, true, language);
        AddOnce(inputFieldsPlaceholders, t.GetNode());
      }
    }
    // A caption shows a choice as the list names it: it keeps its source.
    for (ui::Dropdown* list : lists)
      if (list->caption) AddOnce(dropDownTexts, list->caption->GetNode());
    for (ContentDropDown* menu : menus)
      if (menu->captionText) AddOnce(dropDownTexts, menu->captionText->GetNode());
  }
  for (const Ref<ui::RichLabel>& label : textsRichTextArr)
    if (label) AttachManualUpd(*label, false, language);
}

// Gives null, with nothing changed, for a label that is itself a copy, has a scene fixer or
// already has a copy below it.
ui::Label* ArabicTranslatorCtrl::AttachAutoUpd(ui::Label& source, bool isInputField) {
  if (IsCopy(source.GetNode()) || HasSceneFixer(source.GetNode())) return nullptr;
  // Keeps a label that is met twice, through nested canvases, from getting a second copy.
  for (ui::Label* below : source.GetNode().GetAllInChildren<ui::Label>())
    if (IsCopy(below->GetNode())) return nullptr;
  ui::Label& copy = MakeRightToLeftCopy(source);
  auto& fixer = source.GetNode().Add<ArabicAutoUpdateText>();
  if (isInputField) Align(copy, kMiddleRight);
  // Comes after the field's alignment, so the tag decides the horizontal side when both apply.
  if (source.GetNode().tag == kFlipTag) copy.horizontal = HorizontalAlignment::Right;
  fixer.txt = source.Self<ui::Label>();
  fixer.visibleText = copy.Self<ui::Label>();
  fixer.isInputField = isInputField;
  // Remembered before the switch sets the source's alpha to 0: a label at 0.8 goes to 0 in Arabic
  // and back to 0.8 in another language.
  fixer.sourceAlpha = source.color.a;
  // Off only until SetTranslatorsActive runs, which enables the source again and hides it by alpha
  // instead.
  source.SetEnabled(false);
  return &copy;
}

void ArabicTranslatorCtrl::AttachManualUpd(ui::Label& source, bool isInputField, const std::string& language) {
  // A fixer shows itself as it is added and fixes its label in Arabic then: the logical text is the one
  // the label had before.
  const Text logical = source.GetText();
  auto& fixer = source.GetNode().Add<ArabicTextManualUpdate>();
  fixer.Text = logical;
  fixer.txt = source.Self<ui::Label>();
  fixer.isInputField = isInputField;
  if (language == "ar") fixer.FixTextForUI();
}

// Rich labels are fixed through a transparent helper label below them: the helper carries the
// fixer and measures the text, and the result goes to the rich label given to TargetText.
void ArabicTranslatorCtrl::AttachManualUpd(ui::RichLabel& label, bool isInputField, const std::string& language) {
  // A helper from an earlier attachment goes first, so they don't pile up under the label.
  for (Node* child : label.GetNode().Children())
    if (child->name == kRichLayoutName) GetDevice().Destroy(child);
  Node& layoutNode = GetDevice().CreateNode(kRichLayoutName, &label.GetNode());
  // Filling the rich label's box gives the helper the same width, so with the same font settings
  // its lines break where the visible ones must.
  layoutNode.SetBox(RectBox::Fill());
  auto& layout = layoutNode.Add<ui::Label>();
  layout.fontSize = label.fontSize;
  layout.style = label.style;
  layout.lineSpacing = label.lineSpacing;
  layout.wrap = label.wrap;
  layout.color = Color{1, 1, 1, 0};  // only lays the text out; the rich label shows the result
  // Read before the fixer exists, so it is the text in its logical order and not a result already
  // fixed.
  const Text logical = label.GetText();
  auto& fixer = layoutNode.Add<ArabicTextManualUpdate>();
  fixer.TargetText(label.Self<ui::RichLabel>());
  fixer.Text = logical;
  fixer.txt = layout.Self<ui::Label>();
  fixer.isInputField = isInputField;
  if (language == "ar") fixer.FixTextForUI();
}

// Switches every plain label between its source and its Arabic form, in either direction and as
// often as needed, without creating or destroying anything.
void ArabicTranslatorCtrl::SetTranslatorsActive(bool on) {
  Log::Info(std::string("SetTranslatorsActive: ") + (on ? "True" : "False"));
  for (const Ref<ui::Label>& entry : textsArr) {
    if (!entry) continue;
    ui::Label& t = *entry;
    Node& node = t.GetNode();
    // Copies are switched through their source, below, so they are skipped as entries of their
    // own.
    if (IsCopy(node) || HasSceneFixer(node)) continue;
    if (auto* manual = node.Get<ArabicTextManualUpdate>()) manual->SetEnabled(on);
    if (auto* automatic = node.Get<ArabicAutoUpdateText>(); automatic && automatic->isInputField)
      Align(t, on ? kMiddleRight : kMiddleLeft);
    for (Node* child : node.Children()) {
      // Matches the full name, so other children of the label keep their state.
      if (child->name != t.Name() + kCopySuffix) continue;
      child->SetActive(on);
      // Source and copy change together: just one of them is visible at a time.
      if (auto* fixer = node.Get<ArabicAutoUpdateText>()) SetAlpha(t, on ? 0 : fixer->sourceAlpha);
    }
    // Only a label with a copy is made invisible: one without (a row that a list built later, say)
    // would otherwise vanish.
    auto* fixer = node.Get<ArabicAutoUpdateText>();
    // Placeholders and captions have no copy to stand in for them, so they must stay visible.
    if (fixer && !Contains(inputFieldsPlaceholders, node) && !Contains(dropDownTexts, node)) {
      SetAlpha(t, on ? 0 : fixer->sourceAlpha);
      t.SetEnabled(true);
    }
    // Switching off sets Left rather than an alignment remembered from before, so the tag fits
    // only labels that are left-aligned in other languages.
    if (node.tag == kFlipTag) t.horizontal = on ? HorizontalAlignment::Right : HorizontalAlignment::Left;
  }
}

}  // namespace flickwell::content
