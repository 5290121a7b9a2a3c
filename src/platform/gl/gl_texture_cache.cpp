/*
 * Uploads pictures as GL textures and keeps them for reuse, in two tables with different
 * lifetimes. Resource finds files by path and Sweep drops them after a spell without use; Picture
 * follows live Texture objects and Sweep drops those once their owner is gone. Both fall back to a
 * shared white pixel, so callers get an id they can bind. Ids and entries should be fetched again
 * each frame, as Sweep may delete them.
 */
#include "platform/gl/gl_texture_cache.h"

#include <algorithm>

#include "platform/codec/image.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"

namespace vx {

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

// Defines the storage anew each time, so it serves both fresh ids and pictures whose size changed.
// It ends with no texture bound; callers bind afterwards.
void GlTextureCache::Fill(GLuint id, int width, int height, const unsigned char* rgba, Wrap wrap) {
  gl_.BindTexture(GL_TEXTURE_2D, id);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows arrive top first; the first row becomes v = 0, and quads map v = 0 to their top edge.
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Has to follow each upload: the smaller levels are made from the new pixels, and the filters
  // below read them.
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  // Surfaces pick the nearer mipmap level: half the texture reads of blending two, and on a
  // software renderer the felt under most of the screen is where the frame's time goes.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    wrap == Wrap::Repeat ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint mode = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
}

// The caller owns the returned id; it enters neither table here.
GLuint GlTextureCache::Upload(const Image& image, Wrap wrap) {
  GLuint id = 0;
  gl_.GenTextures(1, &id);
  Fill(id, image.width, image.height, image.pixels.data(), wrap);
  return id;
}

const GlTextureCache::Entry& GlTextureCache::Resource(std::string_view resource_path, Wrap wrap) {
  // Wrapping is part of a texture's state, so one picture used both ways becomes two textures, for
  // example "R:a/b" and "C:a/b".
  std::string key = std::string(wrap == Wrap::Repeat ? "R:" : "C:") + std::string(resource_path);
  auto it = resources_.find(key);
  if (it != resources_.end()) {
    it->second.lastUsed = frame_;
    return it->second.entry;
  }
  // A failed load is stored as a copy of the white entry, so the file is looked for once and the
  // surface shows its plain colour.
  Entry entry = white_;
  entry.found = false;
  auto file = Resources::Locate(resource_path, ".png");
  auto image = file ? Image::LoadPng(*file) : std::nullopt;
  if (image && image->IsValid()) {
    entry.id = Upload(*image, wrap);
    entry.width = image->width;
    entry.height = image->height;
    entry.found = true;
  } else {
    Log::Warning("picture not found: " + std::string(resource_path));
  }
  return resources_.emplace(std::move(key), ResourceEntry{entry, frame_}).first->second.entry;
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

void GlTextureCache::Sweep() {
  // Time is counted in calls of Sweep, and lookups stamp entries with this counter.
  ++frame_;
  // Missing pictures stay listed (they hold no texture), so their warning is not repeated.
  std::erase_if(resources_, [this](const auto& kv) {
    const ResourceEntry& r = kv.second;
    // An entry last used at frame 10 goes at frame 11 + kIdleFrames, the first where the
    // difference exceeds the limit.
    if (!r.entry.found || frame_ - r.lastUsed <= kIdleFrames) return false;
    gl_.DeleteTextures(1, &r.entry.id);
    return true;
  });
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
