#pragma once
// Caches of shared assets (templates, textures, sprites, clips) keep a shared pointer per
// name; an asset that only its cache still holds can go.
namespace engine {

// Drops the entries of `cache` (a map of name → shared pointer) that nothing else holds;
// returns how many went.
template <typename Map>
int DropUnreferenced(Map& cache) {
    int n = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.use_count() == 1) {
            it = cache.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

}  // namespace engine
