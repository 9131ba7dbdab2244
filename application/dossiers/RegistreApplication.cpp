/*
 * Reads and writes string values in the registry and holds the process's single instance with its
 * root path. Each read or write first clears the error state, then sets it on failure, so WasError
 * must be looked at before the next call. DefinirRacineRegistre has to run before the session
 * functions have any effect, and LibererRegistreApplication returns them to that idle state.
 */
#include "application/dossiers/RegistreApplication.h"

#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/support/ResourceString.h"
#include "platform/registry/Registry.h"

RESOURCESTRING(Registre_RS_CreateKey_S, u"CreateKey failed for path \"%s\"");
RESOURCESTRING(Registre_RS_SetValue_SS, u"RegSetValueEx failed for path \"%s\" key \"%s\"");
RESOURCESTRING(Registre_RS_OpenKey_S, u"OpenKey failed for path \"%s\"");
RESOURCESTRING(Registre_RS_KeyNotFound_SS, u"Key \"%s\" not found in path \"%s\"");

namespace {

// Compared with a size in bytes, terminator included: a text of 8190 characters takes 16382 bytes
// and is read, one of 8191 takes 16384 and is refused.
constexpr DWORD TailleMaximale = 16383;

struct TRegistreProcessus {
  std::unique_ptr<TRegistreApplication> Instance;
  String Racine;
};

// A local static is built at the first call, so the state is ready whichever code asks for it
// first.
TRegistreProcessus& Processus() {
  static TRegistreProcessus processus;
  return processus;
}

}  // namespace

void TRegistreApplication::EcrireUserClef(const String& APath, const String& AKey, const String& AValue) {
  fWasError = false;
  fErrorMessage.clear();
  HKEY cle = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, APath.c_str(), KEY_ALL_ACCESS, &cle, nullptr) != ERROR_SUCCESS) {
    fWasError = true;
    fErrorMessage = Format(Registre_RS_CreateKey_S.Texte(), {APath});
    return;
  }
  // The size is in bytes and counts the terminating null: "abc" is written as (3 + 1) * 2 = 8
  // bytes.
  const DWORD taille = static_cast<DWORD>((AValue.size() + 1) * sizeof(char16_t));
  if (RegSetValueExW(cle, AKey.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(AValue.c_str()), taille) !=
      ERROR_SUCCESS) {
    fWasError = true;
    fErrorMessage = Format(Registre_RS_SetValue_SS.Texte(), {APath, AKey});
  }
  RegCloseKey(cle);
}

String TRegistreApplication::LireClef(const String& APath, const String& AKey) {
  return Lire(HKEY_LOCAL_MACHINE, APath, AKey);
}

String TRegistreApplication::LireUserClef(const String& APath, const String& AKey) {
  return Lire(HKEY_CURRENT_USER, APath, AKey);
}

String TRegistreApplication::Lire(std::uintptr_t AHive, const String& APath, const String& AKey) {
  fWasError = false;
  fErrorMessage.clear();
  HKEY cle = 0;
  if (RegOpenKeyExW(AHive, APath.c_str(), 0, KEY_READ, &cle) != ERROR_SUCCESS) {
    fWasError = true;
    fErrorMessage = Format(Registre_RS_OpenKey_S.Texte(), {APath});
    return String();
  }
  String valeur;
  DWORD type = 0;
  DWORD taille = 0;
  // This first query passes no buffer and asks only for the type and size, so a value of another
  // type or too long is turned down before any memory is taken for it.
  bool lu = RegQueryValueExW(cle, AKey.c_str(), nullptr, &type, nullptr, &taille) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ) && taille <= TailleMaximale;
  if (lu) {
    // One unit more than the reported size, all zero: 8 bytes give 5 units. A value stored without
    // its terminator therefore still ends in a null, and the search below cuts the text there.
    valeur.assign(taille / sizeof(char16_t) + 1, u'\0');
    lu = RegQueryValueExW(cle, AKey.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(valeur.data()), &taille) ==
         ERROR_SUCCESS;
    const std::size_t fin = valeur.find(u'\0');
    if (fin != String::npos) valeur.resize(fin);
  }
  RegCloseKey(cle);
  // A missing value, a wrong type, an excessive size and a failed read all end here with the same
  // message; the key is already closed.
  if (!lu) {
    fWasError = true;
    fErrorMessage = Format(Registre_RS_KeyNotFound_SS.Texte(), {AKey, APath});
    return String();
  }
  return valeur;
}

void DefinirRacineRegistre(Ref<IInformationApplication> AInformationApplication) {
  // A second call replaces the instance, so a pointer obtained earlier from RegistreApplication no
  // longer points to a live object.
  Processus().Instance = std::make_unique<TRegistreApplication>();
  const TypeVersion version = TypeVersion::Create(AInformationApplication->GetVersion(), 2);
  // The final backslash is part of the root: callers append a sub-key name directly to it.
  Processus().Racine = u"Software\\Kelvane\\" + AInformationApplication->GetNomProduit() + u"\\" + version.EnChaine() + u"\\";
}

const String& RacineRegistreApplication() { return Processus().Racine; }
TRegistreApplication* RegistreApplication() { return Processus().Instance.get(); }

void LibererRegistreApplication() {
  Processus().Instance.reset();
  Processus().Racine.clear();
}

void EcrireValeurSession(const String& AKey, const String& AValue) {
  // Leaving here does not touch the error state, whereas a failed write is recorded in the
  // instance.
  if (!RegistreApplication() || RacineRegistreApplication().empty()) return;
  RegistreApplication()->EcrireUserClef(RacineRegistreApplication() + u"Session", AKey, AValue);
}

String LireValeurSession(const String& AKey) {
  if (!RegistreApplication() || RacineRegistreApplication().empty()) return String();
  return RegistreApplication()->LireUserClef(RacineRegistreApplication() + u"Session", AKey);
}
