#pragma once
// Text drawn through SDL_ttf with DejaVu Sans: each distinct (text, line height, wrap width,
// alignment) is rendered once into a white texture that the painters tint. Entries not asked for
// during kKeepFrames frames are freed, so a counting money label does not pile up textures.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/sdl/gl_texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextCache {
 public:
  static constexpr int kKeepFrames = 120;
  static constexpr int kMaxLineHeight = 512;  // pixels; larger requests are drawn at this size

  enum class Align { Left = 0, Center = 1, Right = 2 };

  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // Opens the font; false with a message naming the file when it cannot. Text is then skipped.
  bool init(std::string& error);
  bool ready() const { return !fontPath_.empty(); }

  // The texture of `text` at `lineHeight` pixels per line, wrapped at `wrapWidth` pixels (0: one
  // line per '\n' only), lines aligned as asked. Null for empty text, no font, or a size under 1.
  // Valid until the next endFrame().
  const GlTexture* get(const std::string& text, int lineHeight, int wrapWidth = 0, Align align = Align::Left);
  // Ages the entries; drops those unused for kKeepFrames frames.
  void endFrame();
  std::size_t entryCount() const { return entries_.size(); }

  // $SD_FONT_FILE when set, else DejaVu Sans where fonts-dejavu-core puts it; "" when neither exists.
  static std::string findFont();

 private:
  using Key = std::tuple<std::string, int, int, int>;
  struct Entry {
    GlTexture texture;
    std::uint64_t lastUsed = 0;
  };
  TTF_Font* font(int pointSize);

  std::string fontPath_;
  double pointsPerPixel_ = 1;  // point size that gives one pixel of line height
  std::map<int, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
  std::uint64_t frame_ = 0;
  bool ttfStarted_ = false;
};

}  // namespace engine
