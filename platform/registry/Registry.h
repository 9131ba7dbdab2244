#pragma once
// The registry calls the program makes, under their Windows names, over a file-backed store: a
// key is a folder, the values of a key are one file in it. Two hives: the machine hive
// (HKEY_LOCAL_MACHINE) in "<folder>/machine" and the hive of the current user (HKEY_CURRENT_USER)
// in "<folder>/utilisateurs/<login name>", under a configurable folder. Key and value names
// compare without regard to case and keep the case they were created with. File-system rights
// decide who opens what: a key opened for reading needs only read access to its folder.
// Every call answers ERROR_SUCCESS or a Windows error code; nothing raises. Any thread.
#include <cstdint>
#include <string>

#include "platform/winerror/WinError.h"

using HKEY = std::uintptr_t;
using REGSAM = DWORD;

constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Access rights of a key.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
// The 32-bit and 64-bit views are one and the same store here.
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Dispositions of RegCreateKeyExW.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// The folder of the two hives: the one set last, else the environment variable SOLVARA_REGISTRE,
// else "/var/lib/solvara/registre".
void RegDefinirDossier(const std::string& ADossier);
std::string RegDossier();

// Opens an existing key below AParent (a hive or an open key); ASousCle holds names separated by
// "\", empty for AParent itself. ERROR_FILE_NOT_FOUND when a key of the path is missing,
// ERROR_ACCESS_DENIED when the rights asked are not granted on the key's folder.
LONG RegOpenKeyExW(HKEY AParent, const char16_t* ASousCle, DWORD AOptions, REGSAM AAcces, HKEY* ACle);
// Opens the key, creating it and its missing parents first; ADisposition (may be null) tells which.
LONG RegCreateKeyExW(HKEY AParent, const char16_t* ASousCle, REGSAM AAcces, HKEY* ACle, DWORD* ADisposition);
LONG RegCloseKey(HKEY ACle);
// The name of the sub-key number AIndex of ACle (0 first), in the order the registry keeps them:
// names compared without regard to case. ATailleNom holds the room of ANom in characters and
// receives the name's length without its terminating zero; ERROR_MORE_DATA when the name and its
// zero do not fit, ERROR_NO_MORE_ITEMS past the last. Needs KEY_ENUMERATE_SUB_KEYS. Keys have no
// class and no write time here: AReserve must be null, AClasse gets an empty text and
// ADerniereEcriture is left as it is.
LONG RegEnumKeyExW(HKEY ACle, DWORD AIndex, char16_t* ANom, DWORD* ATailleNom, DWORD* AReserve, char16_t* AClasse,
                   DWORD* ATailleClasse, void* ADerniereEcriture);

// Reads the value ANom (empty or null: the key's default value). AType and AData may be null.
// Without a buffer, ATaille receives the size of the data; with one smaller than the data,
// ERROR_MORE_DATA and the size. Needs KEY_QUERY_VALUE. ERROR_BADDB when the key's value file is
// damaged (it is then never rewritten).
LONG RegQueryValueExW(HKEY ACle, const char16_t* ANom, DWORD* AReserve, DWORD* AType, BYTE* AData, DWORD* ATaille);
// Writes the value, replacing one of the same name. Needs KEY_SET_VALUE. The value file is
// replaced whole, so a reader sees either the old values or the new ones; in the user's hive it is
// readable by the user only (0600), in the machine hive by everyone (0644).
LONG RegSetValueExW(HKEY ACle, const char16_t* ANom, DWORD AReserve, DWORD AType, const BYTE* AData, DWORD ATaille);
LONG RegDeleteValueW(HKEY ACle, const char16_t* ANom);
