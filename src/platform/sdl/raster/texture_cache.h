// A bounded cache of textures made on the fly (shape masks, text runs),
// dropping the least recently used.
#pragma once

#include <SDL.h>

#include <list>
#include <string>
#include <unordered_map>

namespace tq::sdl {

// A texture with the few numbers needed to place it.
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float a = 0, b = 0, c = 0;           // meaning depends on the kind of texture
    SDL_Color tint{255, 255, 255, 255};  // colour baked into a mask
};

class TextureCache {
  public:
    explicit TextureCache(size_t capacity) : capacity_(capacity) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The entry, now the most recently used; null when absent.
    const CachedTexture* find(const std::string& key);
    // Takes ownership of the texture.
    const CachedTexture* put(const std::string& key, CachedTexture t);
    void clear();
    size_t size() const { return map_.size(); }

  private:
    using Entry = std::pair<std::string, CachedTexture>;
    size_t capacity_;
    std::list<Entry> order_;  // front: most recent
    std::unordered_map<std::string, std::list<Entry>::iterator> map_;
};

// A texture of colour `tint` whose alpha is `alpha` (w x h bytes) times the
// tint's, linear filtered and blended.
SDL_Texture* make_alpha_texture(SDL_Renderer* r, const unsigned char* alpha, int w, int h,
                                SDL_Color tint = {255, 255, 255, 255});

}  // namespace tq::sdl
