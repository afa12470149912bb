#pragma once

#include <cstddef>

namespace vantelo {

// How deep the answers of outside services may nest: far beyond any real
// answer, far below what costs memory or stack.
inline constexpr int kJsonNestingLimit = 256;

// True when JSON text opens more than `limit` arrays or objects inside each
// other. The decoder builds every level before it can fail, so a body of
// fifty million "[" would cost gigabytes; checking first costs one pass.
inline bool jsonNestsDeeperThan(const char *text, std::size_t size, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

} // namespace vantelo
