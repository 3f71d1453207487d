#pragma once
// Text drawn through SDL_ttf with DejaVu Sans: each distinct (text, line height, wrap width,
// alignment) is rendered once, white, into a region of a shared atlas page that the painters
// tint, so the labels and widget texts of a frame are drawn from one texture in few calls.
// Entries not asked for during kKeepFrames frames are freed, so a counting money label does not
// pile up; a page with no entry left is packed again from its top. A text too large for a page,
// or one that finds every page full, gets a texture of its own; after such a frame the pages are
// emptied and refilled from the texts still asked for.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/sdl/gl_texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextCache {
 public:
  static constexpr int kKeepFrames = 120;
  static constexpr int kMaxLineHeight = 512;  // pixels; larger requests are drawn at this size
  static constexpr int kPageSize = 1024;      // texels on a side of an atlas page
  static constexpr int kMaxPages = 3;
  static constexpr int kPadding = 2;          // transparent texels around each entry

  enum class Align { Left = 0, Center = 1, Right = 2 };

  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // Opens the font; false with a message naming the file when it cannot. Text is then skipped.
  bool init(std::string& error);
  bool ready() const { return !fontPath_.empty(); }

  // Where `text` at `lineHeight` pixels per line, wrapped at `wrapWidth` pixels (0: one line per
  // '\n' only), lines aligned as asked, is drawn from. Null for empty text, no font, or a size
  // under 1. Valid until the next endFrame().
  const TextureRegion* get(const std::string& text, int lineHeight, int wrapWidth = 0, Align align = Align::Left);
  // Ages the entries; drops those unused for kKeepFrames frames.
  void endFrame();
  std::size_t entryCount() const { return entries_.size(); }
  std::size_t pageCount() const { return pages_.size(); }

  // $SD_FONT_FILE when set, else DejaVu Sans where fonts-dejavu-core puts it; "" when neither exists.
  static std::string findFont();

 private:
  using Key = std::tuple<std::string, int, int, int>;
  // Every label asks for its text every frame: a hashed look-up, not a walk of string compares.
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Page {
    GlTexture texture;
    int x = 0, shelfY = 0, shelfHeight = 0;  // the packing position: shelves from the top
    int entries = 0;
  };
  struct Entry {
    TextureRegion region;
    GlTexture own;  // for a text that is not on a page
    int page = -1;
    std::uint64_t lastUsed = 0;
  };
  TTF_Font* font(int pointSize);
  // Places `w` x `h` texels (padding included) on a page; false when none has room.
  bool place(int w, int h, int& page, int& x, int& y);
  void drop(const Entry& entry);

  std::string fontPath_;
  double pointsPerPixel_ = 1;  // point size that gives one pixel of line height
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::vector<std::unique_ptr<Page>> pages_;
  bool overflowed_ = false;
  std::uint64_t frame_ = 0;
  bool ttfStarted_ = false;
};

}  // namespace engine
