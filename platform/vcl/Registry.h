// TRegistry: reads and writes values under one open key of a registry hive.
#pragma once

#include <string>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Types.h"
#include "platform/win/RegistryApi.h"

// Every failure is an ERegistryException whose message names the value.
class TRegistry : public TObject {
public:
    TRegistry();  // HKEY_CURRENT_USER, full access
    explicit TRegistry(REGSAM AAccess);
    ~TRegistry() override;  // closes the open key

    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY Value);
    // Closing a key does not force it to disk when true; the hive's writes are durable anyway.
    bool LazyWrite = true;
    REGSAM Access;
    HKEY CurrentKey() const { return currentKey_; }
    const std::string& CurrentPath() const { return currentPath_; }

    // Key starting with "\" is taken from the root, any other below the open key (or the root when
    // none is open). On success the new key replaces the open one.
    bool OpenKey(const std::string& Key, bool CanCreate);
    // Harmless when no key is open.
    void CloseKey();
    bool ValueExists(const std::string& Name) const;

    // True for a REG_DWORD other than 0. Raises for a missing value, another type, or more than 4 bytes.
    bool ReadBool(const std::string& Name) const;
    int ReadInteger(const std::string& Name) const;
    // "" for a missing value or one without data; the text up to its first NUL for a string
    // (REG_SZ or REG_EXPAND_SZ, not expanded); raises for any other type.
    std::string ReadString(const std::string& Name) const;
    void WriteBool(const std::string& Name, bool Value);
    void WriteInteger(const std::string& Name, int Value);
    // A REG_SZ of the text and its terminating NUL.
    void WriteString(const std::string& Name, const std::string& Value);

private:
    // Reads at most BufSize bytes into Buffer; returns the value's type.
    DWORD GetData(const std::string& Name, void* Buffer, DWORD& BufSize) const;
    void PutData(const std::string& Name, const void* Buffer, DWORD BufSize, DWORD DataType);

    HKEY rootKey_ = HKEY_CURRENT_USER;
    HKEY currentKey_ = 0;
    std::string currentPath_;
};
