/*
 * Builds the physical board and registers the makers of the discs that move on it. BuildMatchBoard
 * lays down sky, board picture, four cushions, four pockets, the spots for pieces and a hidden aim
 * line, and returns references that the match scene passes to its game manager. The discs are not
 * made there: RegisterPieceTemplates stores one maker per kind, and all of them go through Disc
 * for the same body and network parts. Layers decide what meets what, and sorting orders run from
 * the sky at -100 through the board at 0 to the striker at 13.
 */
#include "scenes/match_board.h"

#include "match/board_layers.h"
#include "match/disc_sync.h"
#include "match/ownership_transfer.h"
#include "match/piece_base_class.h"
#include "match/placeholder_script.h"
#include "match/pot_script.h"
#include "match/shot_rules.h"
#include "match/striker.h"
#include "platform/body.h"
#include "platform/net_view.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "scenes/theme.h"

namespace flickwell::scenes {

namespace {
using namespace match;

constexpr float kFieldHalf = 6;           // units from the centre to a cushion
constexpr float kWallThickness = 2;       // units
constexpr float kBoardArtUnits = 13.75f;  // the board picture with its frame
constexpr float kPocketCorner = 5.58f;
constexpr float kStrikerRadius = 0.335f;
constexpr float kManRadius = 0.258f;
constexpr float kStrikerMass = 1;
constexpr float kManMass = 0.37f;
constexpr float kDamping = 0.7f;  // 1/s
constexpr float kRestitution = 0.85f;
// Together these two make a triangular grid: 0.464 is 0.536 × √3/2, so neighbours in a row and
// across rows are both 0.536 apart. A man is 0.516 across, which leaves a gap of 0.02; a larger
// kManRadius needs both spacings raised together.
constexpr float kSpotSpacing = 0.536f;
constexpr float kRowSpacing = 0.464f;
// A disc's picture is 64 texels with the disc itself 60 across: the rest is its shadow.
constexpr float kArtPerDisc = 64.f / 60;

Sprite Art(const std::string& path) { return BuiltInResources::SpriteOf(path); }

SpriteView& Picture(Node& node, const std::string& art, Vec2 size, int order) {
  auto& view = node.Add<SpriteView>();
  view.sprite = Art(art);
  view.size = size;
  view.sortingOrder = order;
  return view;
}

// Discs keep a fixed rotation and have no contact friction, so a hit changes only their travel,
// never a spin. With a bounce threshold of 0 even slow touches rebound at 0.85. The bullet flag
// guards against a fast disc passing through another between two steps. Damping of 0.7 per second
// by itself would halve a speed in about one second.
BodyDef DiscDef(float radius, float mass, int layer) {
  BodyDef def;
  def.linearDamping = kDamping;
  def.mass = mass;
  def.slidingFriction = PieceBaseClass::kSlidingFriction;
  def.maxSpeed = PieceBaseClass::MAXFORCE;
  def.stopSpeed = PieceBaseClass::kStopSpeed;
  def.fixedRotation = true;
  def.bullet = true;
  def.sleepAllowed = false;
  def.shape = {.radius = radius,
               .restitution = kRestitution,
               .bounceThreshold = 0,
               .friction = 0,
               .collidesWith = layers::kDiscs | layers::Bit(layers::kCushions) | layers::Bit(layers::kPockets)};
  (void)layer;
  return def;
}

// Discs never lie on one another, so each kind has a drawing order of its own: the painter then draws all
// the discs of one picture together, four draw calls for the whole board.
int DrawingOrderOf(const std::string& tag) {
  if (tag == kBlackTag) return 10;
  if (tag == kWhiteTag) return 11;
  if (tag == kQueenTag) return 12;
  return 13;  // the striker, over anything it passes
}

Node& Disc(Device& device, Node* parent, const std::string& name, const std::string& tag, const std::string& art,
           float radius, float mass, int layer) {
  Node& node = device.CreateNode(name, parent);
  node.tag = tag;
  node.layer = layer;
  // The picture is larger than the body by the shadow's share: for a man 2 × 0.258 × 64/60 gives
  // about 0.55 units, around a body 0.516 across.
  Picture(node, art, {2 * radius * kArtPerDisc, 2 * radius * kArtPerDisc}, DrawingOrderOf(tag));
  node.Add<Body>().def = DiscDef(radius, mass, layer);
  // A networked object: the master makes it, the shooter takes it over, the others follow it.
  node.Add<NetworkView>();
  node.Add<DiscSync>();
  node.Add<OwnershipTransfer>();
  return node;
}

// Gives ten spots around the centre, black at even indices and white at odd ones. Each black spot
// is its white one mirrored through the centre, so half a turn of the board swaps the colours. The
// first three pairs form a ring at 0.536 from the centre, the last two lie at about 0.93. For
// example, white at (0.804, 0.464) puts black at (-0.804, -0.464).
std::vector<Vec2> StartSpots() {
  const float s = kSpotSpacing, h = kRowSpacing;
  const Vec2 white[] = {{s, 0}, {-s / 2, h}, {-s / 2, -h}, {1.5f * s, h}, {1.5f * s, -h}};
  std::vector<Vec2> spots;
  // The master fills the spots in order, a black man, then a white one, five times.
  for (const Vec2 spot : white) {
    spots.push_back(-spot);
    spots.push_back(spot);
  }
  return spots;
}
}  // namespace

// The makers capture nothing and get their device as an argument, so they can run long after this
// call. The template names are the keys by which discs are asked for: renaming one means changing
// its users too.
void RegisterPieceTemplates(Device& device) {
  device.RegisterTemplate("WhitePiece", [](Device& d, Node* parent) -> Node& {
    Node& man =
        Disc(d, parent, "WhitePiece(Clone)", kWhiteTag, "art/board/white_man", kManRadius, kManMass, layers::kPieces);
    man.Add<Piece>();
    return man;
  });
  device.RegisterTemplate("BlackPiece", [](Device& d, Node* parent) -> Node& {
    Node& man =
        Disc(d, parent, "BlackPiece(Clone)", kBlackTag, "art/board/black_man", kManRadius, kManMass, layers::kPieces);
    man.Add<Piece>();
    return man;
  });
  device.RegisterTemplate("QueenPiece", [](Device& d, Node* parent) -> Node& {
    Node& queen =
        Disc(d, parent, "QueenPiece(Clone)", kQueenTag, "art/board/queen", kManRadius, kManMass, layers::kPieces);
    queen.Add<Piece>();
    return queen;
  });
  device.RegisterTemplate("CarromPrefabs/Striker", [](Device& d, Node* parent) -> Node& {
    Node& node = Disc(d, parent, "Striker(Clone)", kStrikerTag, "art/board/striker", kStrikerRadius, kStrikerMass,
                      layers::kStriker);
    Node& trail = d.CreateNode("Trail", &node);
    // Order 9 keeps the halo above the aim line at 8 and under every disc, which start at 10.
    auto& halo = Picture(trail, "art/ui/ring", {1.3f, 1.3f}, 9);
    halo.color = theme::kAccent.WithAlpha(0.45f);
    auto& striker = node.Add<Striker>();
    striker.layerToIgnore =
        layers::Bit(layers::kStriker) | layers::Bit(layers::kPockets) | layers::Bit(layers::kPlaceholders);
    // Looked up when a striker is made, not when the template is registered, so BuildMatchBoard
    // must have created the node by then; otherwise the striker's line stays unset.
    if (Node* line = d.Find("AimLine")) striker.line = line->Get<LineView>()->Self<LineView>();
    return node;
  });
}

MatchBoard BuildMatchBoard(Device& device, Node& cameraNode) {
  MatchBoard board;
  // The night sky behind the board turns with the view, so it looks the same to both players.
  Node& sky = device.CreateNode("Sky", &cameraNode);
  Picture(sky, "art/background", {90, 90}, -100);

  Node& frame = device.CreateNode("Board");
  Picture(frame, "art/board/board", {kBoardArtUnits, kBoardArtUnits}, 0);

  // A cushion's centre lies half a thickness beyond the field: 6 + 1 = 7, so its inner face falls
  // exactly at 6 and its outer one at 8. The half length of 8 makes neighbouring cushions overlap
  // at the corners and leaves no gap there.
  const float middle = kFieldHalf + kWallThickness / 2;
  const float length = kFieldHalf + kWallThickness;
  const Vec2 cushions[][2] = {{{0, middle}, {length, kWallThickness / 2}},
                              {{0, -middle}, {length, kWallThickness / 2}},
                              {{middle, 0}, {kWallThickness / 2, length}},
                              {{-middle, 0}, {kWallThickness / 2, length}}};
  for (const auto& cushion : cushions) {
    Node& node = device.CreateNode("Cushion", &frame);
    node.layer = layers::kCushions;
    node.localPosition = cushion[0];
    auto& body = node.Add<Body>();
    body.def.type = BodyType::Static;
    body.def.shape = {.kind = ShapeKind::Box,
                      .halfSize = cushion[1],
                      .restitution = kRestitution,
                      .bounceThreshold = 0,
                      .friction = 0,
                      .collidesWith = layers::kDiscs};
  }

  for (int i = 0; i < 4; ++i) {
    Node& pocket = device.CreateNode("Pocket", &frame);
    pocket.layer = layers::kPockets;
    // The low bit of i picks the side and the next one the row: 0 is (-5.58, -5.58), 1 is (5.58,
    // -5.58), 2 is (-5.58, 5.58). A man resting against both cushions has its centre at 5.742, so
    // the pocket's centre is within reach.
    pocket.localPosition = {i % 2 ? kPocketCorner : -kPocketCorner, i / 2 ? kPocketCorner : -kPocketCorner};
    auto& body = pocket.Add<Body>();
    body.def.type = BodyType::Static;
    body.def.shape = {
        .radius = PotScript::kReach, .isTrigger = true, .triggerOnCentre = true, .collidesWith = layers::kDiscs};
    Node& hold = device.CreateNode("HoldingPosition", &pocket);
    pocket.Add<PotScript>().HoldingPosition = hold.Self();
    body.SetColliderEnabled(false);  // live only on the shooter's device, from 3 s into its turn
    board.pockets.push_back(pocket.Self());
  }

  Node& spots = device.CreateNode("Placeholders", &frame);
  auto addSpot = [&](const std::string& name, Vec2 at) {
    Node& spot = device.CreateNode(name, &spots);
    spot.localPosition = at;
    spot.Add<PlaceholderScript>();
  };
  // The order of these calls is the order of the children under Placeholders: ten start spots,
  // then the centre, then the spares. Adding a spot in front would shift the colours that the
  // start spots stand for.
  for (const Vec2 spot : StartSpots()) addSpot("Spot", spot);
  addSpot("Centre", {0, 0});
  // Eight spare spots on a circle of 1.45, starting at 22.5° and 45° apart (the angles are in
  // radians). The outermost start spots lie at about 0.93, so at least 0.52 separates them from a
  // spare, just more than a man's width.
  for (int i = 0; i < 8; ++i) {
    const float angle = 0.3927f + 0.7854f * static_cast<float>(i);
    addSpot("Spare", {1.45f * std::cos(angle), 1.45f * std::sin(angle)});
  }
  board.placeholders = spots.Self();

  Node& aim = device.CreateNode("AimLine");
  auto& line = aim.Add<LineView>();
  line.sortingOrder = 8;
  line.startColor = theme::kAccent.WithAlpha(0.2f);
  line.endColor = theme::kAccent;
  line.SetEnabled(false);
  board.aimLine = aim.Self();
  return board;
}

}  // namespace flickwell::scenes
