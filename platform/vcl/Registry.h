// TRegistry: reads and writes values under one open key of a registry hive.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Types.h"
#include "platform/win/RegistryApi.h"

// Every failure is an ERegistryException whose message names the value.
class TRegistry : public TObject {
public:
    TRegistry();  // HKEY_CURRENT_USER, full access
    explicit TRegistry(REGSAM AAccess);
    ~TRegistry() override;  // closes the open key; a failure to store its values is lost

    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY Value);
    // True: the values written through the open key are kept until it is closed (or another key
    // is opened) and then stored together, in one replacement of the hive: a reader sees all of
    // them or none. False: each write is stored at once.
    bool LazyWrite = true;
    REGSAM Access;
    HKEY CurrentKey() const { return currentKey_; }
    const std::string& CurrentPath() const { return currentPath_; }

    // Key starting with "\" is taken from the root, any other below the open key (or the root when
    // none is open). On success the new key replaces the open one.
    bool OpenKey(const std::string& Key, bool CanCreate);
    // Harmless when no key is open. Stores the values written since the key was opened; when they
    // cannot be stored the key is closed all the same, nothing of them is stored, and the error
    // names the first of them.
    void CloseKey();
    bool ValueExists(const std::string& Name) const;

    // True for a REG_DWORD other than 0. Raises for a missing value, another type, or more than 4 bytes.
    bool ReadBool(const std::string& Name) const;
    int ReadInteger(const std::string& Name) const;
    // "" for a missing value or one without data; the text up to its first NUL for a string
    // (REG_SZ or REG_EXPAND_SZ, not expanded); raises for any other type.
    std::string ReadString(const std::string& Name) const;
    // The writes raise at once only when no key is open or LazyWrite is false; otherwise a failure
    // to store them is raised by CloseKey.
    void WriteBool(const std::string& Name, bool Value);
    void WriteInteger(const std::string& Name, int Value);
    // A REG_SZ of the text and its terminating NUL.
    void WriteString(const std::string& Name, const std::string& Value);

private:
    struct StoredValue {
        std::string name;
        DWORD type = REG_NONE;
        std::string data;
    };

    // The value as reads see it: written and not yet stored, or as stored. False when missing or
    // unreadable.
    bool Fetch(const std::string& Name, StoredValue& value) const;
    void PutData(const std::string& Name, const void* Buffer, DWORD BufSize, DWORD DataType);
    // Stores the values under the open key in one step.
    LSTATUS StoreValues(const std::vector<StoredValue>& values) const;

    HKEY rootKey_ = HKEY_CURRENT_USER;
    HKEY currentKey_ = 0;
    std::string currentPath_;
    std::vector<StoredValue> pending_;  // written through the open key, in order, not yet stored
};
