/*
 * init measures one font to learn how point size relates to line height, and get uses that ratio
 * to render a text the first time it is asked for. Later requests with the same key return the
 * stored texture and mark it as used in the current frame. endFrame advances the frame count that
 * decides when an entry is dropped, while opened fonts stay open until destruction.
 */
#include "platform/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

// The line skip is a whole number of pixels, so a large reference size keeps the rounding error in
// the ratio small.
constexpr int kReferencePoints = 64;

}  // namespace

TextCache::~TextCache() {
  entries_.clear();
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

std::string TextCache::findFont() {
  std::error_code ec;
  // A variable that names a missing file gives "", with no fallback to the usual paths.
  if (const char* env = std::getenv("SD_FONT_FILE"); env && *env) return std::filesystem::exists(env, ec) ? env : "";
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                           "/usr/local/share/fonts/DejaVuSans.ttf"})
    if (std::filesystem::exists(path, ec)) return path;
  return "";
}

bool TextCache::init(std::string& error) {
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return false;
  }
  ttfStarted_ = true;
  const std::string path = findFont();
  if (path.empty()) {
    error = "DejaVuSans.ttf not found (install fonts-dejavu-core or set SD_FONT_FILE)";
    return false;
  }
  TTF_Font* reference = TTF_OpenFont(path.c_str(), kReferencePoints);
  if (!reference) {
    error = "cannot open the font \"" + path + "\": " + TTF_GetError();
    return false;
  }
  const int skip = std::max(1, TTF_FontLineSkip(reference));
  // With a line skip of 75 the ratio would be about 0.853, so a 30 pixel line asks for 26 points.
  pointsPerPixel_ = static_cast<double>(kReferencePoints) / skip;
  fonts_[kReferencePoints] = reference;
  // Set last, because ready() tests the path and must stay false after a failed init.
  fontPath_ = path;
  return true;
}

TTF_Font* TextCache::font(int pointSize) {
  if (auto it = fonts_.find(pointSize); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pointSize);
  if (f) fonts_[pointSize] = f;
  return f;
}

const GlTexture* TextCache::get(const std::string& text, int lineHeight, int wrapWidth, Align align) {
  if (text.empty() || !ready() || lineHeight < 1) return nullptr;
  // Clamped before the key is built, so requests for 600 and 512 share one entry.
  lineHeight = std::min(lineHeight, kMaxLineHeight);
  wrapWidth = std::max(wrapWidth, 0);
  Key key{text, lineHeight, wrapWidth, static_cast<int>(align)};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.texture;
  }
  const int points = std::max(1, static_cast<int>(std::lround(lineHeight * pointsPerPixel_)));
  TTF_Font* f = font(points);
  if (!f) return nullptr;
  const int ttfAlign = align == Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                                            : (align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
  // Alignment is state of the font, which texts of the same size share, so it is set before each
  // render.
  TTF_SetFontWrappedAlign(f, ttfAlign);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(wrapWidth));
  if (!rendered) return nullptr;
  // RGBA32 means the bytes R, G, B, A in memory on any byte order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  // The entry is made only once the pixels exist, so a failed render leaves no empty one behind.
  // Map nodes do not move, so pointers handed out earlier survive this insertion.
  Entry& entry = entries_[key];
  SDL_LockSurface(rgba);
  entry.texture.upload(rgba->w, rgba->h, static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  entry.lastUsed = frame_;
  return &entry.texture;
}

void TextCache::endFrame() {
  ++frame_;
  // An entry last used in frame 10 is kept at frame 130 and dropped at 131.
  std::erase_if(entries_, [this](const auto& item) { return frame_ - item.second.lastUsed > kKeepFrames; });
}

}  // namespace engine
