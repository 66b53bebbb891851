/*
 * Finds the path an open library was loaded from through its link map, falling back when that is
 * empty.
 */
#include "platform/vcl/graphics/SharedLibrary.h"

#include <link.h>

namespace quorvel::fonts {

std::string LibraryFile(void* library, const char* fallback) {
    link_map* map = nullptr;
    if (::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
        map->l_name[0] == '\0')
        return fallback;
    return map->l_name;
}

}  // namespace quorvel::fonts
