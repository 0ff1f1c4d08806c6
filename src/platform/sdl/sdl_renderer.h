#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/drawing.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace flickwell::inline platform {

// Draws a frame's draw list through SDL, one geometry call per batch. Textures are uploaded on
// first use and again when their version grows; one that has not been drawn for
// kEvictAfterFrames frames is let go, which is also how the pictures of textures that no longer
// exist are freed.
class SdlRenderer : public Renderer {
 public:
  // Accelerated when the system can, in software otherwise.
  static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync, std::string* error);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  int Width() const override;
  int Height() const override;
  float PixelDensity() const override;
  void Draw(const DrawList& list, const Color& clear) override;
  std::optional<Picture> ReadPixels() override;

  int DrawCalls() const { return drawCalls; }
  size_t CachedTextures() const { return cache.size(); }
  bool Accelerated() const { return accelerated; }

  static constexpr uint64_t kEvictAfterFrames = 120;

 protected:
  // Takes `renderer` over, and the surface it draws into when it has one. A window's renderer
  // shows each frame; a surface keeps it for reading.
  SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface);

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;  // null when the picture could not be uploaded
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastFrame = 0;
  };
  void Render(const DrawList& list, const Color& clear);
  SDL_Texture* TextureFor(const Texture& texture);
  void EvictUnused();
  std::optional<Picture> ReadTarget();

  SDL_Renderer* renderer;
  SDL_Window* window;
  SDL_Surface* surface;
  bool accelerated = false;
  std::unordered_map<uint64_t, Cached> cache;  // by Texture::Serial
  uint64_t frame = 0;
  int drawCalls = 0;
  // What a window showed last, drawn again off screen when it is read.
  DrawList lastList;
  Color lastClear;
};

}  // namespace flickwell::inline platform
