// The process-wide table of icon pictures behind HICON handles.
#include <map>

#include "platform/win/Icons.h"

namespace {

struct IconTable {
    std::map<HICON, IconImage> images;
    HICON next = 0x10000;  // away from 0 and from small numbers that look like resource ids
};

// Never destroyed: icons held in static objects may release their handles after main returns.
IconTable& Icons() {
    static IconTable* table = new IconTable;
    return *table;
}

}  // namespace

const IconImage* IconImageOf(HICON handle) {
    const auto found = Icons().images.find(handle);
    return found == Icons().images.end() ? nullptr : &found->second;
}

HICON RegisterIconImage(IconImage image) {
    IconTable& table = Icons();
    const HICON handle = table.next;
    table.next += 4;
    table.images.emplace(handle, std::move(image));
    return handle;
}

void ReleaseIconImage(HICON handle) { Icons().images.erase(handle); }
