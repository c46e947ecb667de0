/*
 * Keeps textures by key in a list ordered by use, with a map from key to list node, so the two
 * must change together. The cache destroys a texture when its entry is replaced, evicted or
 * cleared, so a pointer from find or put lasts only until then. What make_alpha_texture returns
 * belongs to the caller until it is given to put.
 */
#include "platform/sdl/raster/texture_cache.h"

#include <vector>

namespace tq::sdl {

const CachedTexture* TextureCache::find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator in the map stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
}

const CachedTexture* TextureCache::put(const std::string& key, CachedTexture t) {
    if (auto it = map_.find(key); it != map_.end()) {
        if (it->second->second.texture) SDL_DestroyTexture(it->second->second.texture);
        order_.erase(it->second);
        map_.erase(it);
    }
    // Room is made before inserting, so the capacity is never exceeded; a capacity of 0 means no
    // limit.
    while (capacity_ > 0 && map_.size() >= capacity_) {
        Entry& last = order_.back();
        if (last.second.texture) SDL_DestroyTexture(last.second.texture);
        // The key is read from the node itself, so the map entry goes first.
        map_.erase(last.first);
        order_.pop_back();
    }
    order_.emplace_front(key, t);
    map_[key] = order_.begin();
    return &order_.front().second;
}

void TextureCache::clear() {
    for (auto& e : order_)
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
    order_.clear();
    map_.clear();
}

SDL_Texture* make_alpha_texture(SDL_Renderer* r, const unsigned char* alpha, int w, int h,
                                SDL_Color tint) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    std::vector<Uint32> px(size_t(w) * size_t(h));
    const Uint32 rgb = Uint32(tint.r) << 16 | Uint32(tint.g) << 8 | tint.b;
    // Adding 127 rounds to nearest: 100 * 129 / 255 is 50.6 and gives 51, not 50.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (Uint32((alpha[i] * tint.a + 127) / 255) << 24) | rgb;
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace tq::sdl
