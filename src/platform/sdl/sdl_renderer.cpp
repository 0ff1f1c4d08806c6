/*
 * Draws a list of batches through an SDL renderer, either into a window or into a surface kept for
 * reading. Draw advances the frame counter, renders, presents if there is a window, then evicts
 * stale textures. TextureFor stamps each cache entry with that counter, and eviction compares
 * against it. For a window the last list and clear colour are kept, so that ReadPixels can render
 * them again into a texture.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>

namespace flickwell::inline platform {
namespace {

// Vertices go to SDL as they are: the packed colour's bytes are SDL_Color's red, green, blue and alpha.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "Color::Packed is laid out for little-endian machines");
// Render reinterprets the packed colours as SDL_Color, so the sizes must match too.
static_assert(sizeof(uint32_t) == sizeof(SDL_Color));

// Clamps before scaling, so out-of-range channels cannot wrap around in the byte: 1.2 gives 255,
// -0.1 gives 0, and 0.5 rounds to 128.
uint8_t Byte(float channel) { return static_cast<uint8_t>(std::lround(std::fmin(1.f, std::fmax(0.f, channel)) * 255)); }

SDL_Rect PixelsCovering(const Rect& clip) {
  int left = static_cast<int>(std::floor(clip.x)), top = static_cast<int>(std::floor(clip.y));
  int right = static_cast<int>(std::ceil(clip.Right())), bottom = static_cast<int>(std::ceil(clip.Bottom()));
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync, std::string* error) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  // The fallback drops the vsync request along with acceleration.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    if (error) *error = std::string("no way to draw into the window: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, window, nullptr));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : renderer(renderer), window(window), surface(surface) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  // Straight alpha, as our pictures and colours are.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Textures go first, because destroying the renderer would free them and leave the cache's
// pointers dangling. The surface goes last, as the renderer draws into it. The window is not owned
// here and must outlive the renderer.
SdlRenderer::~SdlRenderer() {
  for (auto& [serial, cached] : cache)
    if (cached.texture) SDL_DestroyTexture(cached.texture);
  SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
}

int SdlRenderer::Width() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  return width;
}

int SdlRenderer::Height() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  return height;
}

float SdlRenderer::PixelDensity() const {
  if (!window) return 1;
  int points = 0, height = 0;
  SDL_GetWindowSize(window, &points, &height);
  return points > 0 ? static_cast<float>(Width()) / points : 1;
}

SDL_Texture* SdlRenderer::TextureFor(const Texture& texture) {
  Cached& cached = cache[texture.Serial()];
  cached.lastFrame = frame;
  if (cached.version == texture.Version()) return cached.texture;
  // Recorded before the upload is tried, so a picture that fails is not tried again on each frame;
  // the same version returns the null texture until it changes or its entry is evicted.
  cached.version = texture.Version();
  const Picture& picture = texture.Pixels();
  // Four bytes per pixel: a 2 by 2 picture must hold exactly 16, or SDL_UpdateTexture could read
  // past its end.
  bool usable = !picture.Empty() && picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height * 4;
  // A new version of the same size reuses the existing texture and just replaces its pixels.
  if (cached.texture && (!usable || cached.width != picture.width || cached.height != picture.height)) {
    SDL_DestroyTexture(cached.texture);
    cached.texture = nullptr;
  }
  if (!usable) return nullptr;
  if (!cached.texture) {
    // Too large for the graphics side, or out of its memory: the texture stays undrawn until it changes.
    cached.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    if (!cached.texture) return nullptr;
    cached.width = picture.width;
    cached.height = picture.height;
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(cached.texture, nullptr, picture.pixels.data(), picture.width * 4);
  return cached.texture;
}

void SdlRenderer::EvictUnused() {
  for (auto at = cache.begin(); at != cache.end();) {
    // At frame 200 a texture last drawn in frame 80 stays and one from frame 79 goes. The
    // subtraction cannot wrap, since lastFrame is copied from the counter and never exceeds it.
    if (frame - at->second.lastFrame <= kEvictAfterFrames) {
      ++at;
      continue;
    }
    if (at->second.texture) SDL_DestroyTexture(at->second.texture);
    at = cache.erase(at);
  }
}

void SdlRenderer::Render(const DrawList& list, const Color& clear) {
  // Matches the empty `clip` below, which mirrors the renderer's state so that SDL is called just
  // when the clip changes.
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
  SDL_RenderClear(renderer);
  drawCalls = 0;
  std::optional<Rect> clip;
  for (const DrawBatch& batch : list.Batches()) {
    if (batch.vertices.empty() || batch.indices.empty()) continue;
    SDL_Texture* texture = batch.texture ? TextureFor(*batch.texture) : nullptr;
    // Without its texture the batch would be drawn as plain coloured shapes, so it is left out.
    if (batch.texture && !texture) continue;
    if (batch.clip != clip) {
      clip = batch.clip;
      SDL_Rect area = clip ? PixelsCovering(*clip) : SDL_Rect{};
      SDL_RenderSetClipRect(renderer, clip ? &area : nullptr);
    }
    // SDL steps through the vertices by sizeof(Vertex) from the first x, colour and u, which
    // requires y to follow x and v to follow u directly in Vertex.
    const Vertex& first = batch.vertices.front();
    SDL_RenderGeometryRaw(renderer, texture, &first.x, sizeof(Vertex), reinterpret_cast<const SDL_Color*>(&first.color),
                          sizeof(Vertex), &first.u, sizeof(Vertex), static_cast<int>(batch.vertices.size()),
                          batch.indices.data(), static_cast<int>(batch.indices.size()), sizeof(int));
    drawCalls += 1;
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

void SdlRenderer::Draw(const DrawList& list, const Color& clear) {
  // Comes before rendering so that the textures drawn now carry the current number and survive the
  // eviction below.
  frame += 1;
  Render(list, clear);
  if (window) {
    lastList = list;
    lastClear = clear;
    SDL_RenderPresent(renderer);
  }
  EvictUnused();
}

// Reads whichever target is current: the surface, or the off-screen texture set by ReadPixels.
std::optional<Picture> SdlRenderer::ReadTarget() {
  Picture picture;
  picture.width = Width();
  picture.height = Height();
  if (picture.Empty()) return std::nullopt;
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.pixels.data(), picture.width * 4) != 0)
    return std::nullopt;
  return picture;
}

std::optional<Picture> SdlRenderer::ReadPixels() {
  if (!window) return ReadTarget();
  // What a window showed is gone once presented, so the last frame is drawn again off screen.
  int width = Width(), height = Height();
  if (width <= 0 || height <= 0 || !SDL_RenderTargetSupported(renderer)) return std::nullopt;
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target) return std::nullopt;
  std::optional<Picture> picture;
  if (SDL_SetRenderTarget(renderer, target) == 0) {
    Render(lastList, lastClear);
    picture = ReadTarget();
    // Back to the window even if the read failed, so that the next Draw does not go to the texture
    // destroyed below.
    SDL_SetRenderTarget(renderer, nullptr);
  }
  SDL_DestroyTexture(target);
  return picture;
}

}  // namespace flickwell::inline platform
