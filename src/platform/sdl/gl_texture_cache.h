#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdl/gl_api.h"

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
  /// Drops the uploads of pictures nobody holds any more (once a frame).
  void Sweep();

  /// Uploads RGBA pixels (rows top to bottom) into a new texture with mipmaps.
  GLuint Upload(const Image& image, Wrap wrap);

 private:
  struct PictureEntry {
    std::weak_ptr<Texture> texture;
    Entry entry;
    std::uint64_t version = 0;
  };
  void Fill(GLuint id, int width, int height, const unsigned char* rgba, Wrap wrap);
  const GlApi& gl_;
  Entry white_;
  std::map<std::string, Entry, std::less<>> resources_;
  std::map<const Texture*, PictureEntry> pictures_;
};

}  // namespace vx
