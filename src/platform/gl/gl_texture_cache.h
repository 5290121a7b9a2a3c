#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
    int width = 0, height = 0;
    bool found = false;  ///< false for the white stand-in
  };
  enum class Wrap { Repeat, Clamp };

  explicit GlTextureCache(const GlApi& gl);
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  /// A picture resource: materials repeat it, interface images clamp it.
  const Entry& Resource(std::string_view resource_path, Wrap wrap);
  /// A picture made by code.
  const Entry& Picture(const std::shared_ptr<Texture>& texture);
  /// A plain white texture (untextured surfaces sample it).
  GLuint white() const { return white_.id; }
  /// Once a frame: drops the uploads of pictures nobody holds any more, and of picture
  /// resources not drawn for `kIdleFrames` frames (the menus' art while a level is played; it is
  /// read again when it shows up again).
  void Sweep();
  static constexpr std::uint64_t kIdleFrames = 600;
  /// Picture resources on the GPU now.
  size_t residentResources() const;

  /// Uploads RGBA pixels (rows top to bottom) into a new texture with mipmaps.
  GLuint Upload(const Image& image, Wrap wrap);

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
  void Fill(GLuint id, int width, int height, const unsigned char* rgba, Wrap wrap);
  const GlApi& gl_;
  Entry white_;
  std::uint64_t frame_ = 0;
  std::map<std::string, ResourceEntry, std::less<>> resources_;
  std::map<const Texture*, PictureEntry> pictures_;
};

}  // namespace vx
