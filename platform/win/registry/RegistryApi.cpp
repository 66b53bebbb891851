// The registry functions over the hive file. Handles name key paths; the file is read afresh on
// every query and changed only by the two functions that set values, so keys made by
// RegCreateKeyExA live in this process's memory until a value is stored in them.
#include "platform/win/RegistryApi.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/registry/HiveFile.h"
#include "platform/win/registry/RegDocument.h"

namespace {

// Must match the first part of the section headers in the hive, since key paths are compared with
// them in full.
constexpr const char* kRootName = "HKEY_CURRENT_USER";
constexpr std::size_t kMaxKeyNameLength = 255;

// What a handle stands for. The access mask is only recorded on opening; the query and set
// functions test it on each call.
struct OpenKeyRecord {
    std::string path;
    REGSAM access = 0;
};

std::map<HKEY, OpenKeyRecord>& OpenKeys() {
    static std::map<HKEY, OpenKeyRecord> keys;
    return keys;
}

// A key created by this process that may not be in the file yet; it belongs to the hive file it
// was created in (the file's place follows XDG_CONFIG_HOME at every call).
struct CreatedKey {
    std::string hive;
    std::string path;
};

std::vector<CreatedKey>& CreatedKeys() {
    static std::vector<CreatedKey> keys;
    return keys;
}

// Counts up in steps of 4, so the first handle is 0x104 and closed handles are not handed out
// again. OpenOrCreate uses 0 to mean no handle.
HKEY NewHandle() {
    static HKEY next = 0x100;
    next += 4;
    return next;
}

// The predefined root resolves here without a record in OpenKeys. Functions that go through
// FindOpenKey need a handle from an open or create call, even for the root; a null subkey gives
// one.
bool PathOf(HKEY key, std::string& path) {
    if (key == HKEY_CURRENT_USER) {
        path = kRootName;
        return true;
    }
    const auto found = OpenKeys().find(key);
    if (found == OpenKeys().end()) return false;
    path = found->second.path;
    return true;
}

// The text form has no way to write a line break, so names holding one cannot be stored.
bool Storable(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

// base + "\" + each part of subKey; parts are non-empty, at most 255 characters.
bool JoinKeyPath(std::string& path, const char* subKey) {
    // A null or empty subkey names the base key itself.
    if (!subKey || !*subKey) return true;
    std::string_view rest(subKey);
    for (;;) {
        const std::size_t slash = rest.find('\\');
        const std::string_view part = rest.substr(0, slash);
        // An empty part comes from a leading, doubled or trailing backslash, so "Software\" is
        // refused on its second round. By then path has already grown by "\Software", so callers
        // must drop it on failure.
        if (part.empty() || part.size() > kMaxKeyNameLength || !Storable(part)) return false;
        path += '\\';
        path += part;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

// Follows the same rule as RegDocument::HasKey: creating "A\B" makes "A" exist too, though neither
// has a section in the file yet. Entries of another hive file are passed over.
bool CreatedInMemory(const std::string& hive, const std::string& path) {
    for (const auto& [createdHive, created] : CreatedKeys()) {
        if (createdHive != hive) continue;
        if (quorvel::registry::SameName(created, path)) return true;
        if (created.size() > path.size() && created[path.size()] == '\\' &&
            quorvel::registry::SameName(std::string_view(created).substr(0, path.size()), path)) {
            return true;
        }
    }
    return false;
}

// Shared by open and create, which differ only when the key is missing. The result handle is set
// to 0 before anything else can fail, and the hive is read even for the root, so a read error is
// reported at opening.
LSTATUS OpenOrCreate(HKEY hKey, const char* lpSubKey, REGSAM samDesired, bool create, HKEY* phkResult,
                     DWORD* lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = 0;
    std::string path;
    if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
    if (!JoinKeyPath(path, lpSubKey)) return ERROR_INVALID_PARAMETER;
    quorvel::registry::HiveContents hive;
    if (const LSTATUS read = quorvel::registry::ReadHive(hive); read != ERROR_SUCCESS) return read;
    const std::string hivePath = quorvel::registry::HivePath();
    const bool exists = path == kRootName || CreatedInMemory(hivePath, path) ||
                        quorvel::registry::RegDocument::Parse(hive.text).HasKey(path);
    if (!exists && !create) return ERROR_FILE_NOT_FOUND;
    // Remembering the key lets a later open find it before a value is stored, and makes a second
    // create report REG_OPENED_EXISTING_KEY.
    if (!exists) CreatedKeys().push_back(CreatedKey{hivePath, path});
    if (lpdwDisposition) *lpdwDisposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *phkResult = NewHandle();
    OpenKeys()[*phkResult] = OpenKeyRecord{path, samDesired};
    return ERROR_SUCCESS;
}

// The pointer stays valid while other handles are opened or closed, as map nodes do not move, but
// not after this handle itself is closed.
const OpenKeyRecord* FindOpenKey(HKEY hKey) {
    const auto found = OpenKeys().find(hKey);
    return found == OpenKeys().end() ? nullptr : &found->second;
}

}  // namespace

LSTATUS RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD, char*, DWORD, REGSAM samDesired, void*,
                        HKEY* phkResult, DWORD* lpdwDisposition) {
    return OpenOrCreate(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

LSTATUS RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD, REGSAM samDesired, HKEY* phkResult) {
    return OpenOrCreate(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

// Erase returns the number of records removed, so closing a handle twice gives
// ERROR_INVALID_HANDLE the second time. Created keys stay remembered.
LSTATUS RegCloseKey(HKEY hKey) { return OpenKeys().erase(hKey) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

// Only the handle is checked: the set functions hand their values to UpdateHive before they
// return, so none are pending here.
LSTATUS RegFlushKey(HKEY hKey) { return FindOpenKey(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

// Follows the usual size protocol. A null lpData asks for type and size only; a short buffer is
// left untouched and the needed size reported. For the string "dark", stored as 5 bytes with its
// NUL, a room of 4 gives ERROR_MORE_DATA and *lpcbData = 5.
LSTATUS RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD*, DWORD* lpType, BYTE* lpData,
                         DWORD* lpcbData) {
    const OpenKeyRecord* key = FindOpenKey(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    quorvel::registry::HiveContents hive;
    if (const LSTATUS read = quorvel::registry::ReadHive(hive); read != ERROR_SUCCESS) return read;
    const quorvel::registry::RegDocument document = quorvel::registry::RegDocument::Parse(hive.text);
    const quorvel::registry::RegValue* value = document.FindValue(key->path, lpValueName ? lpValueName : "");
    // A key that so far exists only in memory ends here too, since values are looked up in the
    // file alone.
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (lpType) *lpType = value->type;
    const auto size = static_cast<DWORD>(value->data.size());
    // The earlier parameter check ensures that lpData is null as well here, so no data was asked
    // for.
    if (!lpcbData) return ERROR_SUCCESS;
    // The caller's room must be read before the same variable receives the size.
    const DWORD room = *lpcbData;
    *lpcbData = size;
    if (!lpData) return ERROR_SUCCESS;
    if (room < size) return ERROR_MORE_DATA;
    std::memcpy(lpData, value->data.data(), size);
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    const REG_VALUE_ENTRY value{lpValueName, dwType, lpData, cbData};
    return RegSetMultipleValuesA(hKey, &value, 1);
}

LSTATUS RegSetMultipleValuesA(HKEY hKey, const REG_VALUE_ENTRY* lpValues, DWORD dwCount) {
    const OpenKeyRecord* key = FindOpenKey(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (dwCount > 0 && !lpValues) return ERROR_INVALID_PARAMETER;
    // All entries are checked and copied before the hive is touched, so one bad entry means that
    // none is stored. Copying by length keeps NUL bytes inside the data.
    std::vector<quorvel::registry::RegValue> values;
    for (DWORD i = 0; i < dwCount; ++i) {
        const REG_VALUE_ENTRY& entry = lpValues[i];
        const std::string name = entry.lpValueName ? entry.lpValueName : "";
        if (!Storable(name) || (entry.cbData > 0 && !entry.lpData)) return ERROR_INVALID_PARAMETER;
        values.push_back(quorvel::registry::RegValue{
            name, entry.dwType,
            entry.cbData > 0 ? std::string(reinterpret_cast<const char*>(entry.lpData), entry.cbData)
                             : std::string()});
    }
    const std::string path = key->path;
    return quorvel::registry::UpdateHive([&](quorvel::registry::RegDocument& document) {
        // Values are applied in the caller's order, so for a name given twice the later one
        // replaces the earlier. They are moved out of the vector, so this callback can do its work
        // only once.
        for (quorvel::registry::RegValue& value : values) document.SetValue(path, std::move(value));
        return ERROR_SUCCESS;
    });
}
