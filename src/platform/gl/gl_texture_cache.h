#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/gl/gl_api.h"

namespace vx {

class Texture;
class Image;

/// GPU textures of pictures: image resources by path (PNG under the assets or the generated
/// assets) and pictures made by code (vx::Texture, uploaded again when their version changes).
/// A missing picture is a white texture and one warning.
class GlTextureCache {
 public:
  struct Entry {
    GLuint id = 0;
    int width = 0, height = 0;  ///< the picture's own size (what layouts and slices count in)
    bool found = false;  ///< false for the white stand-in
    int skipped = 0;     ///< halvings left out of the upload (never sampled at the size drawn)
    bool compressed = false;  ///< in S3TC blocks
  };
  enum class Wrap { Repeat, Clamp };

  explicit GlTextureCache(const GlApi& gl);
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  /// Given a picture's size, the size in screen pixels over which the whole of it is spread where
  /// it is drawn (0 or none: not known).
  using DrawnSize = std::function<Vec2(int width, int height)>;
  /// A picture resource: materials repeat it, interface images clamp it. When two or more of its
  /// pixels fall on one screen pixel along both sides where it is drawn, its full size would
  /// never be sampled, so it goes up at half the size (a quarter from four); drawn larger later,
  /// it is uploaded again at the size that needs.
  const Entry& Resource(std::string_view resource_path, Wrap wrap, const DrawnSize& drawn = {});
  /// What is on the GPU for a picture resource, without counting as drawn; null when nothing.
  const Entry* Peek(std::string_view resource_path, Wrap wrap) const;
  /// A picture made by code.
  const Entry& Picture(const std::shared_ptr<Texture>& texture);
  /// A plain white texture (untextured surfaces sample it).
  GLuint white() const { return white_.id; }
  /// Once a frame, with the active scene: drops the uploads of pictures nobody holds any more and
  /// of picture resources not drawn for `kIdleFrames` frames, or, in the `kIdleFrames` frames
  /// after a scene change, for `kSceneSettleFrames` (the menus' art and the loading panel's while
  /// a level is played). A picture dropped is read from its file again when it shows up again.
  void Sweep(int scene = 0);
  static constexpr std::uint64_t kIdleFrames = 600;
  static constexpr std::uint64_t kSceneSettleFrames = 30;
  static constexpr int kMaxSkipped = 2;
  /// Picture resources on the GPU now.
  size_t residentResources() const;

  /// Uploads RGBA pixels (rows top to bottom) into a new texture with mipmaps.
  GLuint Upload(const Image& image, Wrap wrap);
  /// Picture resources of at least kCompressFrom pixels a side go up in S3TC blocks (a quarter
  /// or an eighth of the memory) when the context takes them; set once the context is known.
  void SetCompression(bool on) { compress_ = on; }
  bool compression() const { return compress_; }
  static constexpr int kCompressFrom = 128;
  /// The picture at half its size (each pixel the mean of up to four), as a mipmap level is made.
  static Image Halved(const Image& image);
  static Image Halved(const std::uint8_t* rgba, int width, int height);

 private:
  struct PictureEntry {
    std::weak_ptr<Texture> texture;
    Entry entry;
    std::uint64_t version = 0;
  };
  struct ResourceEntry {
    Entry entry;
    std::uint64_t lastUsed = 0;  // frame number
  };
  void Fill(GLuint id, int width, int height, const std::uint8_t* rgba, Wrap wrap);
  /// Reads the picture's file and uploads it with `skip` halvings left out (fewer when small).
  bool Load(std::string_view resource_path, Wrap wrap, const DrawnSize& drawn, Entry& entry);
  /// Halvings a picture of this size can leave out where it is drawn.
  static int SkipFor(int width, int height, const DrawnSize& drawn);
  /// Uploads the picture and its mipmaps in S3TC blocks, made here.
  GLuint UploadCompressed(const Image& image, Wrap wrap);
  /// Filters and wrapping of the bound texture.
  void SetSampling(Wrap wrap);
  const GlApi& gl_;
  bool compress_ = false;
  Entry white_;
  std::uint64_t frame_ = 0;
  int scene_ = 0;
  std::uint64_t scene_changed_ = 0;  // the frame of the last scene change
  int loaded_ = 0;                    // pictures read from their files since the last sweep
  std::map<std::string, ResourceEntry, std::less<>> resources_;
  std::map<const Texture*, PictureEntry> pictures_;
};

}  // namespace vx
