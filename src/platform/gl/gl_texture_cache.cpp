#include "platform/gl/gl_texture_cache.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/codec/image.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/gl/dxt_image.h"
#include "platform/render/texture.h"

namespace vx {
namespace {
// GL_EXT_texture_compression_s3tc's formats (not in the ES 3.0 header).
constexpr GLenum kDxt1 = 0x83F0;  // GL_COMPRESSED_RGB_S3TC_DXT1_EXT
constexpr GLenum kDxt5 = 0x83F3;  // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
}  // namespace

GlTextureCache::GlTextureCache(const GlApi& gl) : gl_(gl) {
  white_.id = Upload(Image::Filled(1, 1, 0xFFFFFFFF), Wrap::Repeat);
  white_.width = white_.height = 1;
}

// Entries for missing files carry the shared white id, which is deleted once above, so only found
// ones own a texture.
GlTextureCache::~GlTextureCache() {
  gl_.DeleteTextures(1, &white_.id);
  for (auto& kv : resources_)
    if (kv.second.entry.found) gl_.DeleteTextures(1, &kv.second.entry.id);
  for (auto& kv : pictures_) gl_.DeleteTextures(1, &kv.second.entry.id);
}

void GlTextureCache::Fill(GLuint id, int width, int height, const std::uint8_t* rgba, Wrap wrap) {
  gl_.BindTexture(GL_TEXTURE_2D, id);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows arrive top first; the first row becomes v = 0, and quads map v = 0 to their top edge.
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The mipmaps are made here: the software driver makes them by drawing, and its first such
  // draw compiles a program of its own (60 ms before the first frame, for the shadows' dot).
  Image level;
  for (GLint n = 1; width > 1 || height > 1; ++n) {
    level = Halved(rgba, width, height);
    width = level.width;
    height = level.height;
    rgba = level.pixels.data();
    gl_.TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  SetSampling(wrap);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
}

void GlTextureCache::SetSampling(Wrap wrap) {
  // Surfaces pick the nearer mipmap level: half the texture reads of blending two, and on a
  // software renderer the felt under most of the screen is where the frame's time goes.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    wrap == Wrap::Repeat ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint mode = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

GLuint GlTextureCache::UploadCompressed(const Image& image, Wrap wrap) {
  GLuint id = 0;
  gl_.GenTextures(1, &id);
  gl_.BindTexture(GL_TEXTURE_2D, id);
  // Each level is made from the one before (no copy of the full picture: it is the largest).
  Image smaller;
  const bool opaque = DxtImage::IsOpaque(image);
  for (GLint n = 0;; ++n) {
    const Image& level = n == 0 ? image : smaller;
    const DxtImage blocks = DxtImage::Encode(level, opaque);
    gl_.CompressedTexImage2D(GL_TEXTURE_2D, n, blocks.opaque ? kDxt1 : kDxt5, level.width, level.height, 0,
                             static_cast<GLsizei>(blocks.blocks.size()), blocks.blocks.data());
    if (level.width == 1 && level.height == 1) break;
    smaller = Halved(level);
  }
  SetSampling(wrap);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
  return id;
}

// The caller owns the returned id; it enters neither table here.
GLuint GlTextureCache::Upload(const Image& image, Wrap wrap) {
  GLuint id = 0;
  gl_.GenTextures(1, &id);
  Fill(id, image.width, image.height, image.pixels.data(), wrap);
  return id;
}

Image GlTextureCache::Halved(const Image& image) { return image.Halved(); }

Image GlTextureCache::Halved(const std::uint8_t* rgba, int width, int height) {
  return Image::HalfOf(rgba, width, height);  // read in place: no copy of the level beside the driver's
}

int GlTextureCache::SkipFor(int width, int height, const DrawnSize& drawn_size) {
  if (!drawn_size) return 0;
  const Vec2 drawn = drawn_size(width, height);
  if (!(drawn.x > 0) || !(drawn.y > 0)) return 0;
  const float texels_per_pixel = std::min(static_cast<float>(width) / drawn.x, static_cast<float>(height) / drawn.y);
  int skip = 0;
  while (skip < kMaxSkipped && texels_per_pixel >= static_cast<float>(2 << skip)) ++skip;
  return skip;
}

bool GlTextureCache::Load(std::string_view resource_path, Wrap wrap, const DrawnSize& drawn, Entry& entry) {
  auto file = Resources::Locate(resource_path, ".png");
  auto bytes = file ? FileSystem::ReadText(*file) : std::nullopt;
  int width = 0, height = 0;
  if (!bytes) {
    if (file) Log::Warning("picture " + file->string() + " could not be read");
    return false;
  }
  if (bytes->substr(0, 8) != "\x89PNG\r\n\x1a\n" || !Image::ReadSize(*bytes, width, height)) {
    Log::Warning("picture " + file->string() + " is not a PNG file");
    return false;
  }
  // Never below 16 pixels a side: small pictures save nothing worth a blur.
  const int skip = SkipFor(width, height, drawn);
  int skipped = 0;
  for (int w = width, h = height; skipped < skip && w >= 32 && h >= 32; w = std::max(1, w / 2), h = std::max(1, h / 2))
    ++skipped;
  // Halved as it is decoded: the full size of a picture drawn small is never in memory.
  auto image = Image::Decode(*bytes, skipped);
  bytes.reset();
  if (!image || !image->IsValid()) {
    Log::Warning("picture " + file->string() + " is damaged");
    return false;
  }
  entry.width = width;
  entry.height = height;
  entry.skipped = skipped;
  if (entry.found) gl_.DeleteTextures(1, &entry.id);
  const bool compress = compress_ && wrap == Wrap::Clamp && image->width >= kCompressFrom && image->height >= kCompressFrom;
  entry.id = compress ? UploadCompressed(*image, wrap) : Upload(*image, wrap);
  ++loaded_;
  entry.compressed = compress;
  entry.found = true;
  return true;
}

const GlTextureCache::Entry& GlTextureCache::Resource(std::string_view resource_path, Wrap wrap, const DrawnSize& drawn) {
  std::string key = std::string(wrap == Wrap::Repeat ? "R:" : "C:") + std::string(resource_path);
  auto it = resources_.find(key);
  if (it != resources_.end()) {
    it->second.lastUsed = frame_;
    Entry& entry = it->second.entry;
    // Drawn larger than it was uploaded for: the finer levels are wanted now.
    if (entry.found && entry.skipped > 0 && SkipFor(entry.width, entry.height, drawn) < entry.skipped &&
        !Load(resource_path, wrap, drawn, entry))
      Log::Warning("picture could not be read again: " + std::string(resource_path));
    return entry;
  }
  Entry entry = white_;
  entry.found = false;
  if (!Load(resource_path, wrap, drawn, entry)) {
    entry = white_;
    entry.found = false;
    Log::Warning("picture not found: " + std::string(resource_path));
  }
  return resources_.emplace(std::move(key), ResourceEntry{entry, frame_}).first->second.entry;
}

const GlTextureCache::Entry* GlTextureCache::Peek(std::string_view resource_path, Wrap wrap) const {
  auto it = resources_.find(std::string(wrap == Wrap::Repeat ? "R:" : "C:") + std::string(resource_path));
  return it == resources_.end() || !it->second.entry.found ? nullptr : &it->second.entry;
}

const GlTextureCache::Entry& GlTextureCache::Picture(const std::shared_ptr<Texture>& texture) {
  if (!texture || !texture->HasPixels()) return white_;
  auto& slot = pictures_[texture.get()];
  // Entries are keyed by address, which a later Texture may reuse; the weak pointer tells them
  // apart without keeping the picture alive. A brand new slot also lands here, with id 0 and
  // nothing to delete.
  if (slot.texture.lock() != texture) {
    // A new picture at the address of a dropped one.
    if (slot.entry.id != 0) gl_.DeleteTextures(1, &slot.entry.id);
    slot = PictureEntry{};
    slot.texture = texture;
  }
  // Uploads again only after a change of version or size, and into the same id.
  if (slot.entry.id == 0 || slot.version != texture->version() || slot.entry.width != texture->width() ||
      slot.entry.height != texture->height()) {
    if (slot.entry.id == 0) gl_.GenTextures(1, &slot.entry.id);
    Fill(slot.entry.id, texture->width(), texture->height(), texture->pixels().data(), Wrap::Clamp);
    slot.entry.width = texture->width();
    slot.entry.height = texture->height();
    slot.entry.found = true;
    slot.version = texture->version();
  }
  return slot.entry;
}

void GlTextureCache::Sweep(int scene) {
  ++frame_;
  if (scene != scene_) {
    scene_ = scene;
    scene_changed_ = frame_;
  }
  // For a while after a scene change, what was not drawn lately goes sooner: the last scene's
  // art and that of the loading panel that covered the change.
  const std::uint64_t idle =
      scene_changed_ != 0 && frame_ - scene_changed_ <= kIdleFrames ? kSceneSettleFrames : kIdleFrames;
  // Missing pictures stay listed (they hold no texture), so their warning is not repeated.
  const size_t dropped = std::erase_if(resources_, [this, idle](const auto& kv) {
    const ResourceEntry& r = kv.second;
    if (!r.entry.found || frame_ - r.lastUsed <= idle) return false;
    gl_.DeleteTextures(1, &r.entry.id);
    return true;
  });
#ifdef __GLIBC__
  // What the driver held for them goes back to the system now, not at the heap's next trim;
  // so do the pages of the files, pictures and levels that loading pictures went through.
  if (dropped != 0 || loaded_ != 0) malloc_trim(0);
#else
  (void)dropped;
#endif
  loaded_ = 0;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.texture.expired()) {
      gl_.DeleteTextures(1, &it->second.entry.id);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Counts loaded files only, leaving out missing ones and the textures made by Picture.
size_t GlTextureCache::residentResources() const {
  return static_cast<size_t>(
      std::count_if(resources_.begin(), resources_.end(), [](const auto& kv) { return kv.second.entry.found; }));
}

}  // namespace vx
