/*
 * Builds the start scene in one pass, in an order that matters. The text holder comes first,
 * because the labels of the later screens join the slots of its table. Sound and screens follow,
 * then the objects that take Refs to them: the splash loader, the artwork list and the data
 * holder. The keyboard is built at the end. A small component next to the sound manager keeps
 * looking for music files that were not there when the scene was built.
 */
#include "scenes/start_scene.h"

#include "content/api_data_holder.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "content/voices_ctrl.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sound_source.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_mngr.h"
#include "scenes/advert_panel.h"
#include "scenes/chat_overlay.h"
#include "scenes/content_screens.h"
#include "scenes/keyboard_screen.h"
#include "scenes/lobby_managers.h"
#include "scenes/match_room_wiring.h"
#include "scenes/quiz_panel.h"
#include "scenes/race_scenes.h"
#include "scenes/registration_screen.h"
#include "scenes/right_to_left.h"
#include "scenes/rotate_prompt.h"
#include "scenes/splash_loader.h"
#include "scenes/splash_screen.h"
#include "scenes/standalone_registration_screen.h"
#include "scenes/texts.h"
#include "scenes/tutorial_panel.h"
#include "scenes/widgets.h"
#include "shell/sfx_manager.h"
#include "shell/text_helpers.h"
#include "shell/ui_text_holder.h"
#include "shell/webgl_screen_fix.h"

namespace flickwell::scenes {

namespace {
SoundSource& Source(Node& parent, const std::string& name) {
  Node& node = parent.GetDevice().CreateNode(name, &parent);
  return node.Add<SoundSource>();
}

// The music, which the browser brings after the first screen: a track that is not there yet is looked for
// again twice a second, and the music that plays from the start begins once its track has come.
constexpr const char* kQuizMusic = "sounds/music_quiz";
constexpr const char* kBonusMusic = "sounds/music_bonus";
constexpr float kLookForMusicSeconds = 0.5f;

// Tests for the file first, so a track that has not come yet gives null without a load being
// tried. The test needs the ".wav" ending; the loader takes the path without it.
std::shared_ptr<const SoundClip> MusicIfThere(const char* path) {
  if (!FileExists(JoinPath(BuiltInResources::Folder(), std::string(path) + ".wav"))) return nullptr;
  return BuiltInResources::Sound(path);
}

// Fills in the manager's missing tracks by polling, then switches itself off once both are there.
// Sound adds it only when a track was missing at build time.
class LateMusic : public Component {
 public:
  Ref<shell::SFXManager> sound;

 protected:
  void Frame() override {
    // Frame time adds up until half a second has passed, about 30 frames at 60 a second, so the
    // file system is not asked on each frame.
    if ((waited += GetDevice().RealDeltaTime()) < kLookForMusicSeconds) return;
    waited = 0;
    shell::SFXManager* manager = sound.Get();
    if (!manager) return;
    bool came = false;
    // The assignment inside the condition makes came true only in the look that brings the quiz
    // track. The bonus track is stored without starting anything.
    if (!manager->quizbgSFX && (manager->quizbgSFX = MusicIfThere(kQuizMusic))) came = true;
    if (!manager->bonusbgSFX) manager->bonusbgSFX = MusicIfThere(kBonusMusic);
    SoundSource* music = manager->bgAudioSource.Get();
    if (came) Log::Info("the music has come");
    // The music starts here only while the source has no clip, so a track that was chosen in the
    // meantime is not replaced.
    if (came && music && !music->clip) manager->PlayBGSFX(shell::SFXManager::SoundTrack::QuizBG);
    if (manager->quizbgSFX && manager->bonusbgSFX) SetEnabled(false);
  }

 private:
  float waited = 0;
};

shell::SFXManager& Sound(Device& device) {
  Node& node = device.CreateNode("SFXManager");
  auto& sound = node.Add<shell::SFXManager>();
  sound.quizbgSFX = MusicIfThere(kQuizMusic);
  sound.bonusbgSFX = MusicIfThere(kBonusMusic);
  if (!sound.quizbgSFX || !sound.bonusbgSFX) node.Add<LateMusic>().sound = sound.Self<shell::SFXManager>();
  sound.scanSFX = BuiltInResources::Sound("sounds/scan");
  sound.wrongAnsSFX = BuiltInResources::Sound("sounds/wrong");
  sound.multiplierSFX = BuiltInResources::Sound("sounds/multiplier");
  sound.correctAnsSFX = BuiltInResources::Sound("sounds/correct");
  sound.defaultBtnSFX = BuiltInResources::Sound("sounds/button");
  sound.registerBtnSFX = BuiltInResources::Sound("sounds/register");
  auto& music = Source(node, "Music");
  music.loop = true;
  sound.bgAudioSource = music.Self<SoundSource>();
  sound.btnsAudioSource = Source(node, "Buttons").Self<SoundSource>();
  sound.voicesAudioSource = Source(node, "Voices").Self<SoundSource>();
  // Beside the sound, so that it lives as long and speaks on the source that the voice chat ducks.
  node.Add<content::VoicesCtrl>().audioSource = sound.voicesAudioSource;
  auto& win = Source(node, "Win");
  win.clip = BuiltInResources::Sound("sounds/win");
  sound.gameWinAudio = win.Self<SoundSource>();
  sound.musicOnSprite = BuiltInResources::SpriteOf("art/icons/music_on");
  sound.musicOffSprite = BuiltInResources::SpriteOf("art/icons/music_off");
  return sound;
}
}  // namespace

void BuildStartScene(Device& device) {
  Node& textObject = device.CreateNode("UITextHolder");
  auto& textHolder = textObject.Add<shell::UITextHolder>();
  auto& colours = textObject.Add<shell::TextColorsHolder>();
  textHolder.textColorHolderRef = colours.Self<shell::TextColorsHolder>();
  // Texts keeps a pointer to allText, not a copy, so labels registered by the builders below land
  // in the holder itself.
  Texts texts = Texts::ForTable(textHolder.allText);

  shell::SFXManager& sound = Sound(device);

  Node& splash = BuildSplashScreen(device, texts);
  RegistrationScreen registration = BuildRegistrationScreen(device, texts);
  // Hidden until SplashLoader shows it after the splash.
  registration.root->Hide();
  sound.bgMusicChangeBtn_Registratn = registration.musicButtonImage;
  std::vector<Ref<ui::Image>> lobbyBackgrounds = BuildLobby(device, texts, registration);
  BuildChatOverlay(device, texts);

  auto& loader = device.CreateNode("SplashLoader").Add<scenes::SplashLoader>();
  loader.splashCanvas = splash.Self();
  loader.registrationCanvas = registration.root->Self();
  // A browser on a very large screen renders at half its density.
  device.CreateNode("WebGLScreenFix").Add<shell::WebGLScreenFix>();

  // Content: the stored campaigns document or the built-in content, read at the end of the first frame.
  Node& parserObject = device.CreateNode("APIDataParser");
  parserObject.Add<content::UpdateDataParser>();
  BuildContentScreens(device, texts, splash, registration);
  // The lobby's backgrounds were made before this point and join the artwork manager's list here;
  // with no such manager in the scene they are not listed.
  if (auto* artwork = device.FindComponent<content::UpdateAPIManager>(true))
    for (const auto& background : lobbyBackgrounds) artwork->APIBackgroundImgList.push_back(background);
  Node& quizObject = device.CreateNode("QuizMngr");
  quizObject.Add<quiz::QuizLoader>();
  quizObject.Add<quiz::QuizMngr>();
  BuildQuizPanel(device, texts);

  Node& adverts = BuildAdvertPanel(device, texts);
  BuildTutorialPanel(device, texts);
  BuildRotatePrompt(device, texts);
  // Beside the music button: how to play, for a new player.
  Node& corner = *registration.musicButton->GetNode().Parent();
  auto& howToPlay = IconButton(corner, "TutorialButton", "art/icons/info");
  // The x offset leaves room for one button to the right: 16 of margin, 48 for the button's width
  // and 8 of gap make -72.
  howToPlay.GetNode().SetBox(Box::At(Box::kTopRight, {theme::kTouch, theme::kTouch}, {-16 - theme::kTouch - 8, 16}));
  howToPlay.onClick.Add([] { RequestGameTutorial(); });

  // The holder takes Refs to the parser, the adverts and the sound manager, so it comes after all
  // three.
  auto& holder = device.CreateNode("APIDataHolder").Add<content::APIDataHolder>();
  holder.apiDataParserObj = parserObject.Self();
  holder.lumbrookAdsObj = adverts.Self();
  holder.sfxManagerObject = sound.GetNode().Self();
  if (RaceWiring()) WireRaceToStartScene(device, texts);

  BuildStandaloneRegistration(device, texts);
  AddRightToLeftController(device);

  // Last, so that it finds every field of the scene.
  BuildKeyboard(device);
}

}  // namespace flickwell::scenes
