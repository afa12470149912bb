#pragma once

#include <span>

namespace vantelo {

// One row of a text table: a key and its text, both UTF-8.
struct TranslationEntry {
    const char *key;
    const char *text;
};

using TranslationTable = std::span<const TranslationEntry>;

} // namespace vantelo
