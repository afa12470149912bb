#pragma once

#include "app/core/values/localization/langs/translation_entry.h"

namespace vantelo::langs {

// The Arabic texts, keyed and ordered like the English table.
TranslationTable ar();

} // namespace vantelo::langs
