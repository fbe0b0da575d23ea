// Scene set-up checks. The Parts leave the scene references unchecked and
// would fail much later, deep in a frame; a component instead names what its
// set-up lacks, once, when it wakes, and then does nothing where the missing
// piece would have been used.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace ride {

// The names among `fields` (registered reference fields of c's type) that are
// empty or point at a destroyed object; a list field counts as empty when it
// has no entries or any empty entry. Unknown names are reported too, so a typo
// in a caller shows at once.
std::string missingFields(const hr::Component& c, std::initializer_list<std::string_view> fields);

// Writes one error line naming the object, the component type and every
// missing piece; `extra` adds pieces the caller checked itself (components
// that must sit on the same object). Returns true when nothing was missing.
bool checkRequired(const hr::Component& c, std::initializer_list<std::string_view> fields,
                   std::string extra = {});

// Appends `name` to a comma-separated list.
void appendMissing(std::string& list, std::string_view name);

}  // namespace ride
