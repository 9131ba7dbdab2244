/*
 * Keeps one program-wide registry of the declared strings and of the translations laid over them.
 * A string enters itself when constructed and looks its name up at each read of its text, so a
 * translation installed or cleared takes effect from the next read. One mutex guards the three
 * collections.
 */
#include "foundation/support/ResourceString.h"

#include <map>
#include <mutex>

namespace {

struct Registre {
  std::mutex verrou;
  std::vector<const TResourceString*> chaines;
  std::map<String, const TResourceString*, std::less<>> parNom;
  std::map<String, String, std::less<>> traductions;
};

// Never destroyed: resource strings are read until the very end of the program.
Registre& LeRegistre() {
  // Built on first use, so strings constructed during static initialisation find it ready whatever
  // the order of the modules.
  static Registre* r = new Registre;
  return *r;
}

}  // namespace

TResourceString::TResourceString(const char16_t* ANom, const char16_t* ATexte) : FNom(ANom), FTexte(ATexte) {
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  r.chaines.push_back(this);
  // When a name is declared twice, emplace keeps the first here, while chaines lists both.
  r.parNom.emplace(String(ANom), this);
}

String TResourceString::Texte() const {
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  if (!r.traductions.empty()) {
    auto it = r.traductions.find(std::u16string_view(FNom));
    if (it != r.traductions.end()) return it->second;
  }
  return FTexte;
}

String LoadResString(const TResourceString& AChaine) { return AChaine.Texte(); }

std::vector<const TResourceString*> ListeChainesRessources() {
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  return r.chaines;
}

const TResourceString* ChercherChaineRessource(std::u16string_view ANom) {
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  auto it = r.parNom.find(ANom);
  return it == r.parNom.end() ? nullptr : it->second;
}

std::vector<String> ParametresFormat(std::u16string_view f) {
  std::vector<String> result;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != u'%') continue;
    if (i + 1 < f.size() && f[i + 1] == u'%') {
      ++i;
      continue;
    }
    // From "%1:.8x", j passes "1:.8" and then takes the letter x; "%%" is skipped above as a
    // literal percent sign.
    std::size_t j = i + 1;
    while (j < f.size() && (f[j] == u':' || f[j] == u'-' || f[j] == u'.' || f[j] == u'*' || (f[j] >= u'0' && f[j] <= u'9'))) ++j;
    if (j < f.size()) ++j;
    result.emplace_back(f.substr(i, j - i));
    i = j - 1;
  }
  return result;
}

bool DefinirTraduction(std::u16string_view ANom, const String& ATraduction) {
  // Looked up before locking: the mutex is not recursive and ChercherChaineRessource takes it too.
  const TResourceString* rs = ChercherChaineRessource(ANom);
  if (rs == nullptr) return false;
  // Order counts: "%s %d" against "%d %s" is refused.
  if (ParametresFormat(rs->Original()) != ParametresFormat(ATraduction)) return false;
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  r.traductions[String(ANom)] = ATraduction;
  return true;
}

void EffacerTraductions() {
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  r.traductions.clear();
}
