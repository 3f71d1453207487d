/*
 * Turns a pixel line height into a point size, renders the text with SDL_ttf and packs the bitmap
 * into shelves on an atlas page, falling back to a texture owned by the entry. Nothing is rendered
 * until init() has succeeded. get() stamps an entry with the current frame number and endFrame()
 * advances that number and evicts by age, so endFrame() belongs after the frame's regions have
 * been drawn. Each page counts its entries, which is how drop() knows when place() may start it
 * afresh.
 */
#include "platform/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// The font is measured once at this size; SDL_ttf reports whole pixels, so a larger size makes the
// ratio more exact.
constexpr int kReferencePoints = 64;

}  // namespace

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string>()(std::get<0>(k));
  // Each step mixes in the hash so far, so the same numbers in another order usually hash apart.
  for (int part : {std::get<1>(k), std::get<2>(k), std::get<3>(k)})
    h ^= std::hash<int>()(part) + static_cast<std::size_t>(0x9e3779b9u) + (h << 6) + (h >> 2);
  return h;
}

TextCache::~TextCache() {
  // Entries point into the page textures, so they go first; fonts must be closed before
  // TTF_Quit().
  entries_.clear();
  pages_.clear();
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

std::string TextCache::findFont() {
  std::error_code ec;
  // A set variable is final: if its file does not exist the result is empty, with no fall back to
  // the paths below.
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
  // Set before the steps that can still fail, so the destructor balances TTF_Init() even after a
  // failed init().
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
  // A line skip of 75 at 64 points gives about 0.853, so a 56 pixel line is opened at 48 points.
  pointsPerPixel_ = static_cast<double>(kReferencePoints) / skip;
  fonts_[kReferencePoints] = reference;
  // Set last, because ready() tests this path.
  fontPath_ = path;
  return true;
}

// Opens each point size on first use and keeps it until destruction. A failed open is not
// remembered, so the next request tries again.
TTF_Font* TextCache::font(int pointSize) {
  if (auto it = fonts_.find(pointSize); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pointSize);
  if (f) fonts_[pointSize] = f;
  return f;
}

bool TextCache::place(int w, int h, int& page, int& x, int& y) {
  // The height limit of half a page sends very tall texts to their own textures, so one of them
  // cannot use up a page.
  if (w > kPageSize || h > kPageSize / 2) return false;
  auto fits = [&](Page& p) {
    // On an empty page a 600 x 40 entry lands at (0, 0); a 500 x 60 one no longer fits beside it
    // and starts a shelf at y = 40.
    if (p.x + w > kPageSize) {  // the next shelf
      p.shelfY += p.shelfHeight;
      p.x = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h > kPageSize) return false;
    x = p.x;
    y = p.shelfY;
    p.x += w;
    // The tallest entry sets the shelf's height, so the next shelf starts clear of all of them.
    p.shelfHeight = std::max(p.shelfHeight, h);
    ++p.entries;
    return true;
  };
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (fits(*pages_[i])) {
      page = static_cast<int>(i);
      return true;
    }
  if (pages_.size() >= static_cast<std::size_t>(kMaxPages)) return false;
  auto p = std::make_unique<Page>();
  // White and fully transparent, as the text's own edges are, so sampling across an edge of an
  // entry reads what the entry alone would give.
  std::vector<std::uint8_t> blank(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
  for (std::size_t i = 0; i < blank.size(); i += 4) blank[i] = blank[i + 1] = blank[i + 2] = 255;
  p->texture.upload(kPageSize, kPageSize, blank.data(), kPageSize * 4);
  // Pages are held by pointer because regions keep the address of a page's texture, which must not
  // move when this vector grows.
  pages_.push_back(std::move(p));
  page = static_cast<int>(pages_.size() - 1);
  return fits(*pages_.back());
}

const TextureRegion* TextCache::get(const std::string& text, int lineHeight, int wrapWidth, Align align) {
  if (text.empty() || !ready() || lineHeight < 1) return nullptr;
  // Clamped before the key is built, so requests for 600 and 900 pixels share one entry.
  lineHeight = std::min(lineHeight, kMaxLineHeight);
  wrapWidth = std::max(wrapWidth, 0);
  Key key{text, lineHeight, wrapWidth, static_cast<int>(align)};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.region;
  }
  const int points = std::max(1, static_cast<int>(std::lround(lineHeight * pointsPerPixel_)));
  TTF_Font* f = font(points);
  if (!f) return nullptr;
  const int ttfAlign = align == Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                                            : (align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
  // Alignment is a setting of the font object, which texts of the same size share, so it is set
  // before every render.
  TTF_SetFontWrappedAlign(f, ttfAlign);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(wrapWidth));
  if (!rendered) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  // Added only once rendering has succeeded, so a failure leaves no empty entry to be found later.
  // The map keeps its elements in place when it grows, so the returned pointer and the address of
  // the entry's own texture hold until the entry is erased.
  Entry& entry = entries_[key];
  entry.lastUsed = frame_;
  entry.region.width = rgba->w;
  entry.region.height = rgba->h;
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  int page = -1, x = 0, y = 0;
  if (place(rgba->w + 2 * kPadding, rgba->h + 2 * kPadding, page, x, y)) {
    // The entry with its transparent border, so what an earlier entry left there cannot show.
    const int w = rgba->w + 2 * kPadding, h = rgba->h + 2 * kPadding;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    for (std::size_t i = 0; i < padded.size(); i += 4) padded[i] = padded[i + 1] = padded[i + 2] = 255;
    // Copied row by row, since the surface's pitch may be wider than its pixels.
    for (int row = 0; row < rgba->h; ++row)
      std::memcpy(&padded[(static_cast<std::size_t>(row + kPadding) * static_cast<std::size_t>(w) + kPadding) * 4],
                  pixels + static_cast<std::ptrdiff_t>(row) * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
    Page& p = *pages_[static_cast<std::size_t>(page)];
    p.texture.uploadPart(x, y, w, h, padded.data(), w * 4);
    entry.page = page;
    entry.region.texture = &p.texture;
    const float size = static_cast<float>(kPageSize);
    // The border is left out of the region: 100 texels placed at x = 0 span 2/1024 to 102/1024.
    entry.region.uv0 = {static_cast<float>(x + kPadding) / size, static_cast<float>(y + kPadding) / size};
    entry.region.uv1 = {static_cast<float>(x + kPadding + rgba->w) / size, static_cast<float>(y + kPadding + rgba->h) / size};
  } else {
    // Only a text that an empty page could hold counts as overflow; an oversized one would
    // otherwise empty the pages after every frame that renders it.
    overflowed_ = overflowed_ || (rgba->w + 2 * kPadding <= kPageSize && rgba->h + 2 * kPadding <= kPageSize / 2);
    entry.own.upload(rgba->w, rgba->h, pixels, rgba->pitch);
    entry.region.texture = &entry.own;
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return &entry.region;
}

void TextCache::drop(const Entry& entry) {
  if (entry.page < 0) return;
  Page& p = *pages_[static_cast<std::size_t>(entry.page)];
  // Space freed by a single entry is not reused until the page's last entry goes.
  if (--p.entries == 0) p.x = p.shelfY = p.shelfHeight = 0;  // packed again from the top
}

void TextCache::endFrame() {
  ++frame_;
  if (overflowed_) {  // every page full: start them again with what is asked for from now on
    // The page textures are kept and only their packing positions rewound; texts still wanted are
    // rendered again on their next get().
    entries_.clear();
    for (auto& p : pages_) p->x = p->shelfY = p->shelfHeight = p->entries = 0;
    overflowed_ = false;
    return;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry used in the frame just ended has age 1 here, so it is dropped at age 121.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      drop(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
