// The user import at scale, into a fresh user base each iteration (made outside the timing): N
// users from a delimited text file and from a slapd of the benchmark, through TImportUtilisateurs
// (each line looked up, created through the user service, then its fields updated, the run in one
// transaction). Baselines in the same run: the same users created directly through
// IServiceUtilisateur from memory (the same service calls, in one transaction, without the import),
// and a raw libldap search reading the same entries' values.
#include <benchmark/benchmark.h>
#include <ldap.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "application/dossiers/DossierSpecial.h"
#include "bench/commun/DossierBanc.h"
#include "bench/commun/Operations.h"
#include "bench/commun/ProgrammeRequis.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "import/ldap/SourceImportLDAP.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/SourceImportTxt.h"
#include "import/utilisateurs/ImportUtilisateurs.h"
#include "tests/commun/SlapdEssai.h"
#include "store/modele/TransactionBase.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/services/ProxiesServicesLocauxUTI.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

// Made on first use and shared by the base file, the text files and the slapd directory.
const std::filesystem::path& Dossier() {
  static const banc::TDossierBanc dossier("solvara-bench-import-utilisateurs");
  return dossier.Chemin();
}

std::string Login(int64_t I) { return "login" + std::to_string(I); }
std::string Nom(int64_t I) { return "Nom" + std::to_string(I); }
std::string Prenom(int64_t I) { return "Prenom" + std::to_string(I); }
std::string Mail(int64_t I) { return "u" + std::to_string(I) + "@exemple.fr"; }

// A new empty user base of its own file, registered in the service locator while it lives.
class TBaseNeuve {
 public:
  // The file name is set before the base is instantiated and loaded, and the base is registered
  // only once loaded. Since the path and the registered identifiers are the same for each
  // instance, two of them must not live at once.
  TBaseNeuve() {
    const std::filesystem::path fichier = Dossier() / "base.profils";
    // The previous iteration used the same path; its users would otherwise still be there.
    std::filesystem::remove(fichier);
    FGestion = Ref<TGestionBaseUtilisateurs>(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(FInstanciateur.get())), String(), nullptr, nullptr));
    FGestion->SetNomFichier(Utf8Decode(fichier.string()));
    FGestion->Instancier();
    FGestion->Charger(false);
    // Both identifiers lead to the same object, so the destructor has to withdraw both.
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionBaseUtilisateurs::iid, IGestionNetBaseUtilisateurs::iid},
                                                        static_cast<IGestionNetBaseUtilisateurs*>(FGestion.get()));
  }
  // Withdraws the registrations first, so that the locator no longer gives out the base when it is
  // released.
  ~TBaseNeuve() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionBaseUtilisateurs::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::iid);
    FGestion->Liberer();
  }
  // GetServiceParType is reached through the concrete list, so the object behind the interface is
  // recovered first and cast. The base must be loaded, and its list must really be of that class.
  Ref<IServiceUtilisateur> Service() const {
    auto* liste = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(FGestion->BaseXiUTI()->GetListeProxies().get()));
    return liste->GetServiceParType<IServiceUtilisateur>();
  }
  TBaseXiUTI& Base() const { return *FGestion->BaseXiUTI(); }
  // Counts every user in the base, so callers compare the counts before and after a run instead of
  // expecting exactly N.
  Cardinal NbUtilisateurs() const { return FGestion->BaseXiUTI()->XiUtilisateurs()->GetNombreArticles(); }

 private:
  // Declared before FGestion because the constructor passes it to the manager; it is also
  // destroyed after it.
  Ref<TInstanciateurBaseUTIServeur> FInstanciateur{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  Ref<TGestionBaseUtilisateurs> FGestion;
};

// Runs the importer over the source, its columns mapped by name; the number of lines accepted.
Integer Importer(TSourceImport& ASource, const std::vector<std::pair<String, String>>& AAssociations) {
  // A new importer for each run, so no state passes from one iteration to the next. The
  // correspondence is made by the source, and must exist before columns are associated with
  // fields. A column goes by its number for the text source and by its attribute name for the
  // directory.
  auto import = CreerImport<TImportUtilisateurs>(nullptr);
  std::unique_ptr<TCorrespondanceImport> m;
  ASource.InitialiserCorrespondance(m);
  for (const auto& [colonne, champ] : AAssociations)
    m->Associer(colonne, dynamic_cast<TChampImport*>(import->ChercherChampParNom(champ)));
  return import->LancerImport(ASource, *m, nullptr);
}

// The text file of AN users, written once per size.
const std::string& Fichier(int64_t AN) {
  static std::map<int64_t, std::string> fichiers;
  // An empty path means that this size has not been written yet. References into a std::map
  // survive later insertions, so the one returned stays valid when other sizes are added.
  std::string& chemin = fichiers[AN];
  if (!chemin.empty()) return chemin;
  chemin = (Dossier() / ("utilisateurs-" + std::to_string(AN) + ".txt")).string();
  std::ofstream f(chemin, std::ios::binary);
  for (int64_t i = 0; i < AN; ++i) f << Nom(i) << ';' << Login(i) << ';' << Prenom(i) << ';' << Mail(i) << "\r\n";
  return chemin;
}

// A slapd holding AN users below ou=personnes, started once per size (the last one kept).
const essai::TSlapdEssai& Annuaire(int64_t AN) {
  // No count is negative, so the first call always starts a server.
  static int64_t taille = -1;
  static std::unique_ptr<essai::TSlapdEssai> serveur;
  if (taille != AN) {
    // The old server goes before its directory is deleted and reused by the next one. A reference
    // returned earlier is dead from here on, so a caller must not keep it across a call with
    // another size.
    serveur.reset();
    std::string ldif;
    for (int64_t i = 0; i < AN; ++i)
      ldif += essai::TSlapdEssai::Personne(Login(i), Nom(i), Prenom(i), "mail: " + Mail(i) + "\n");
    std::filesystem::remove_all(Dossier() / "slapd");
    serveur = std::make_unique<essai::TSlapdEssai>(Dossier() / "slapd", ldif, false);
    taille = AN;
  }
  return *serveur;
}

void BM_ImportUtilisateursTexte(benchmark::State& AEtat) {
  // Fetched before the loop, so writing the file is not timed.
  const String chemin = Utf8Decode(Fichier(AEtat.range(0)));
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto base = std::make_unique<TBaseNeuve>();
    const Cardinal avant = base->NbUtilisateurs();
    AEtat.ResumeTiming();
    TFileStream flux(chemin, fmOpenRead);
    TSourceImportTxt source(&flux, u';', 0, nullptr, nullptr);
    // Columns count from 1, in the order Fichier writes them.
    Importer(source, {{u"1", u"Nom"}, {u"2", u"Login"}, {u"3", u"Prenom"}, {u"4", u"Mail"}});
    AEtat.PauseTiming();
    if (base->NbUtilisateurs() - avant != static_cast<Cardinal>(AEtat.range(0))) AEtat.SkipWithError("users lost");
    // Destroyed by hand while the clock is stopped; left to the end of the scope, its teardown
    // would be timed.
    base.reset();
    AEtat.ResumeTiming();
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

// The same users created by the same service calls, from memory, in one transaction as the import
// runs.
void BM_ImportUtilisateursTexte_BaseService(benchmark::State& AEtat) {
  const int64_t n = AEtat.range(0);
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto base = std::make_unique<TBaseNeuve>();
    Ref<IServiceUtilisateur> service = base->Service();
    AEtat.ResumeTiming();
    // Opened and validated inside the timed part, so the baseline pays for its transaction too.
    Ref<ITransactionBase> transaction = base->Base().CreerTransaction(false);
    for (int64_t i = 0; i < n; ++i) {
      // The two modifications address the user by this number, so the creation has to come first.
      Cardinal numero = 0;
      service->Creer(String(), Utf8Decode(Nom(i)), Utf8Decode(Prenom(i)), TypeLoginChiffre::DepuisTexte(Utf8Decode(Login(i))),
                     GU_Standard, numero);
      ModifierAdminPotentielUtilisateur(numero, false);
      service->ModifierEmail(numero, Utf8Decode(Mail(i)));
    }
    transaction->Valider();
    AEtat.PauseTiming();
    base.reset();
    AEtat.ResumeTiming();
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_ImportUtilisateursAnnuaire(benchmark::State& AEtat) {
  // Checked before Annuaire, so that nothing is started on a machine without the slapd programs.
  if (!banc::ProgrammesPresents(AEtat, {essai::TSlapdEssai::kProgramme, "/usr/sbin/slapadd"})) return;
  // Filling and starting the server happen here, outside the loop, and are not timed.
  const essai::TSlapdEssai& annuaire = Annuaire(AEtat.range(0));
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto base = std::make_unique<TBaseNeuve>();
    const Cardinal avant = base->NbUtilisateurs();
    AEtat.ResumeTiming();
    TSourceImportLDAP source(String(), String(), u"LDAP://127.0.0.1:" + IntToStr(annuaire.Port()) + u"/",
                             Utf8Decode(essai::TSlapdEssai::kPersonnes), u"(objectClass=inetOrgPerson)");
    source.FConnexionAnonyme = true;
    source.FDelaiSecondes = 600;
    // These are the names the mapping below uses as columns. The mapping goes by name, so the
    // order here need not follow that of the text file.
    source.SetListeChamps({u"uid", u"sn", u"givenName", u"mail"});
    Importer(source, {{u"uid", u"Login"}, {u"sn", u"Nom"}, {u"givenName", u"Prenom"}, {u"mail", u"Mail"}});
    AEtat.PauseTiming();
    if (base->NbUtilisateurs() - avant != static_cast<Cardinal>(AEtat.range(0))) AEtat.SkipWithError("users lost");
    base.reset();
    AEtat.ResumeTiming();
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

// The same entries searched and their four values read with libldap alone.
void BM_ImportUtilisateursAnnuaire_BaseLdap(benchmark::State& AEtat) {
  if (!banc::ProgrammesPresents(AEtat, {essai::TSlapdEssai::kProgramme, "/usr/sbin/slapadd"})) return;
  const essai::TSlapdEssai& annuaire = Annuaire(AEtat.range(0));
  const std::string url = annuaire.Url();
  for (auto _ : AEtat) {
    // Connecting, binding and closing belong to each iteration, and so to the measure.
    LDAP* ld = nullptr;
    ldap_initialize(&ld, url.c_str());
    const int version = LDAP_VERSION3;
    // The protocol version has to be chosen before the bind, which uses it.
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    berval vide{0, nullptr};
    ldap_sasl_bind_s(ld, "", LDAP_SASL_SIMPLE, &vide, nullptr, nullptr, nullptr);
    LDAPMessage* resultat = nullptr;
    // The null entry ends the list, both for libldap and for the loop over the attributes below.
    const char* attributs[] = {"uid", "sn", "givenName", "mail", nullptr};
    // The call returns once the whole result has arrived, so the loop below walks entries already
    // in memory. The cast only suits the C signature.
    ldap_search_ext_s(ld, essai::TSlapdEssai::kPersonnes, LDAP_SCOPE_SUBTREE, "(objectClass=inetOrgPerson)",
                      const_cast<char**>(attributs), 0, nullptr, nullptr, nullptr, 0, &resultat);
    std::size_t octets = 0, entrees = 0;
    // The entry count advances in the loop's own step, so an entry counts even if some attribute
    // is absent. ldap_get_values_len then returns null and the attribute is skipped; otherwise the
    // values are a copy that must be freed.
    for (LDAPMessage* e = ldap_first_entry(ld, resultat); e != nullptr; e = ldap_next_entry(ld, e), ++entrees)
      for (const char* const* a = attributs; *a != nullptr; ++a)
        if (berval** v = ldap_get_values_len(ld, e, *a)) {
          octets += v[0]->bv_len;
          ldap_value_free_len(v);
        }
    // Frees the whole chain of entries at once, so none may be used after this.
    ldap_msgfree(resultat);
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    benchmark::DoNotOptimize(octets);
    if (entrees != static_cast<std::size_t>(AEtat.range(0))) AEtat.SkipWithError("entries lost");
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

}  // namespace

// One iteration is forced, because the library would otherwise repeat short runs until it had
// enough timed seconds, and each repeat rebuilds a base outside the clock.
BENCHMARK(BM_ImportUtilisateursTexte)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportUtilisateursTexte_BaseService)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportUtilisateursAnnuaire)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportUtilisateursAnnuaire_BaseLdap)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
