#pragma once

#include "app/core/values/localization/langs/translation_entry.h"

namespace vantelo::langs {

// The English texts; every other table has the same keys in the same order.
TranslationTable en();

} // namespace vantelo::langs
