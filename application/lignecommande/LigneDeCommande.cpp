/*
 * Reads the process's arguments and answers questions about switches and their values. The class
 * methods go through ParamCount and ParamStr, which stop at the first "--", while the free
 * functions see the whole list. Unless a list was set by DefinirArgumentsProcessus, the arguments
 * are read again from the system at each request; only their count is cached.
 */
#include "application/lignecommande/LigneDeCommande.h"

#include <fstream>
#include <iterator>
#include <string>

#include "foundation/support/String.h"

namespace {

std::vector<String>& ArgumentsForces() {
  static std::vector<String> arguments;
  return arguments;
}

Integer& NombreEnCache() {
  // -1 stands for a count not yet known; ParamCount trusts a stored value only from 1 up.
  static Integer nombre = -1;
  return nombre;
}

Integer CompterParametres() {
  const std::vector<String> arguments = ArgumentsProcessus();
  Integer nombre = 0;
  // The executable at 0 is not counted: "prog -a b -- c" gives 2.
  for (std::size_t i = 1; i < arguments.size() && arguments[i] != u"--"; ++i) ++nombre;
  return nombre;
}

bool EstCommutateur(const String& AArgument, std::u16string_view ACommutateur) {
  return AArgument.size() == ACommutateur.size() + 1 && (AArgument[0] == u'-' || AArgument[0] == u'/') &&
         std::u16string_view(AArgument).substr(1) == ACommutateur;
}

}  // namespace

std::vector<String> ArgumentsProcessus() {
  if (!ArgumentsForces().empty()) return ArgumentsForces();
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<String> arguments;
  std::size_t debut = 0;
  for (std::size_t i = 0; i < contenu.size(); ++i) {
    // Each argument ends with a zero byte, so two in a row give an empty argument, which keeps its
    // place in the numbering.
    if (contenu[i] != '\0') continue;
    arguments.push_back(Utf8Decode(std::string_view(contenu).substr(debut, i - debut)));
    debut = i + 1;
  }
  return arguments;
}

void DefinirArgumentsProcessus(std::vector<String> AArguments) {
  ArgumentsForces() = std::move(AArguments);
  // The cached count belongs to the former list and would give ParamStr a wrong bound.
  NombreEnCache() = -1;
}

bool CommutateurPresentPartout(std::u16string_view ACommutateur) {
  const String commutateur = UpperCase(ACommutateur);
  for (const String& argument : ArgumentsProcessus())
    if (!argument.empty() && (argument[0] == u'-' || argument[0] == u'/') &&
        UpperCase(std::u16string_view(argument).substr(1)) == commutateur)
      return true;
  return false;
}

Integer TLigneDeCommande::ParamCount() {
  if (NombreEnCache() >= 1) return NombreEnCache();
  const Integer nombre = CompterParametres();
  if (nombre >= 1) NombreEnCache() = nombre;
  return nombre;
}

String TLigneDeCommande::ParamStr(Integer ANumero) {
  // This bound hides "--" and what follows, although the list read below still contains them.
  if (ANumero < 0 || ANumero > ParamCount()) return String();
  const std::vector<String> arguments = ArgumentsProcessus();
  return static_cast<std::size_t>(ANumero) < arguments.size() ? arguments[ANumero] : String();
}

bool TLigneDeCommande::IemeParametreEst(Integer ANumero, std::u16string_view ACommutateur) {
  return EstCommutateur(ParamStr(ANumero), ACommutateur);
}

bool TLigneDeCommande::ParametrePresent(std::u16string_view ACommutateur) {
  const Integer nombre = ParamCount();
  // The search starts at the executable's own name, so index 0 is tested like the others.
  for (Integer i = 0; i <= nombre; ++i)
    if (IemeParametreEst(i, ACommutateur)) return true;
  return false;
}

bool TLigneDeCommande::ValeurParam(std::u16string_view ACommutateur, String& AValeur) {
  const Integer nombre = ParamCount();
  for (Integer i = 0; i <= nombre; ++i) {
    if (!IemeParametreEst(i, ACommutateur)) continue;
    // The next argument is taken as the value even if it looks like a switch itself. When the
    // switch comes last, the value is emptied and the result is still true; when it is absent,
    // AValeur is left untouched.
    AValeur = ParamStr(i + 1);
    return true;
  }
  return false;
}
