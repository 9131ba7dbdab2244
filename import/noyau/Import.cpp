/*
 * Holds an importer's fields and drives a run from the source to the final transfer. For each
 * tuple, the fields are reset, filled by the source through the mapping, checked for mandatory
 * values and then submitted to ValiderTuple. Problems with one tuple go to the handler and the run
 * continues, while other exceptions end it after the closing hooks. ValiderCorrespondance applies
 * the same obligation check to the mapping instead of the values.
 */
#include "import/noyau/Import.h"

#include "foundation/parametres/Proprietes.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/ExceptionsImport.h"
#include "import/noyau/SourceImport.h"

TChampImportExport* TImportExport::GetChamp(Integer N) const {
  if (N < 0 || N >= GetNbChamps()) return nullptr;
  return FChamps[static_cast<std::size_t>(N)].get();
}

// Asks each top-level field in declaration order to search by name; the first one that answers
// wins.
TChampImportExport* TImportExport::ChercherChampParNom(std::u16string_view ANom) const {
  if (ANom.empty()) return nullptr;
  for (const auto& c : FChamps)
    if (TChampImportExport* trouve = c->ChercherParNom(ANom)) return trouve;
  return nullptr;
}

String TImportExport::GetPathChampParNomRef(std::u16string_view ANom) const {
  const TChampImportExport* champ = ChercherChampParNom(ANom);
  return champ != nullptr ? champ->GetPath() : String();
}

void TImportExport::InitialiserChamps() {
  for (auto& c : FChamps) c->InitialiserValeur();
}

// Replaces the whole mapping. Properties that are not text are skipped. A name that matches no
// field, or one that is not a TChampImport, leaves its column ignored.
void TImportExport::ChargerCorrespondance(TCorrespondanceImport& ACorrespondance, const TProprietes& AProprietes) const {
  ACorrespondance.Vider();
  for (Integer i = 0; i < AProprietes.NbProprietes(); ++i) {
    String nom;
    const TProprietes::TypeValeurProp* valeur = nullptr;
    AProprietes.GetPropNumero(i, nom, valeur);
    if (valeur == nullptr || valeur->TypeProp != TProprietes::tvString) continue;
    ACorrespondance.Associer(nom, dynamic_cast<TChampImport*>(ChercherChampParNom(valeur->AsString())));
  }
}

// If the name is already taken, the existing field is returned and the one passed in is destroyed.
// Callers must therefore go on with the returned pointer, not with one kept from before the call.
TChampImportExport* TImportExport::DeclarerChamp(std::unique_ptr<TChampImportExport> AChamp) {
  for (const auto& c : FChamps)
    if (c.get() == AChamp.get() || MemeNomChamp(c->FNom, AChamp->FNom)) return c.get();
  FChamps.push_back(std::move(AChamp));
  return FChamps.back().get();
}

// With a handler the loop goes through all the fields, so each gap can be reported before the
// closing CVIE_Correspondance notice. Without one the first failure settles the answer.
bool TImport::ValiderCorrespondance(TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur) {
  const auto associe = [&ACorresp](const TChampImportExport& c) { return ACorresp.EstAssocie(&c); };
  bool resultat = true;
  for (auto& c : FChamps) {
    if (c->ObligationsValidees(associe, &AHandlerErreur)) continue;
    resultat = false;
    if (!AHandlerErreur) break;
  }
  if (!resultat && AHandlerErreur) AHandlerErreur(CVIE_Correspondance, &ACorresp, nullptr, 0, {});
  return resultat;
}

bool TImport::ValiderChampsObligatoires(const TypeHandlerImportExport& AHandlerErreur, Integer ANumeroTuple) {
  // A text field counts as filled when it differs from its default, so a value equal to the
  // default does not satisfy an obligation.
  static const TChampImportExport::TypeTestChamp renseigne = [](const TChampImportExport& c) {
    return c.ValeurEstRenseignee();
  };
  bool resultat = true;
  for (auto& c : FChamps) {
    if (c->ObligationsValidees(renseigne, &AHandlerErreur)) continue;
    resultat = false;
    if (!AHandlerErreur) break;
  }
  return resultat;
}

TChampImport* TImport::GetChampParPath(std::u16string_view APath) const {
  // Splits at the first tilde: "A~B~C" gives "A", looked up among the top-level fields, and "B~C",
  // left to that field's GetSousChamp. Without a tilde the rest is empty.
  const std::size_t tilde = APath.find(u'~');
  const std::u16string_view tete = APath.substr(0, tilde);
  const std::u16string_view reste = tilde == std::u16string_view::npos ? std::u16string_view() : APath.substr(tilde + 1);
  for (const auto& c : FChamps)
    if (MemeNomChamp(c->FNom, tete)) return dynamic_cast<TChampImport*>(c->GetSousChamp(reste));
  return nullptr;
}

// Returns the number of tuples accepted by ValiderTuple, not the number read: with five tuples,
// one unreadable and one refused, the result is 3.
Integer TImport::LancerImport(TSourceImport& ASource, TCorrespondanceImport& ACorresp,
                              const TypeHandlerImportExport& AHandlerErreur) {
  FInterrompu = false;
  FEntreeInterrompue = 0;
  InitialiserImport(ACorresp);
  // Tells the error path whether the source was opened: if InitialiserSource fails, TerminerSource
  // is not called but TerminerImport still is.
  bool sourceInitialisee = false;
  Integer acceptes = 0;
  try {
    ASource.InitialiserSource();
    sourceInitialisee = true;
    Integer n = 0;
    while (true) {
      // Not asked before the first tuple. A refusal ends the reading but not the run: the tuples
      // already handled still go through ValiderEtTransfererImport. The current entry is noted
      // while the source is still open.
      if (n > 0 && !EntreTuples(n)) {
        FInterrompu = true;
        FEntreeInterrompue = ASource.GetNumeroEntreeCourante();
        break;
      }
      if (!ASource.ProchainTupleImport()) break;
      ++n;
      PreparerTuple(n, ASource, ACorresp);
      // Must come before the reading: a field that this tuple does not feed would otherwise keep
      // the value of the previous one.
      InitialiserChamps();
      try {
        ASource.ImporterTuple(ACorresp);
      } catch (const EExceptionImportExport& e) {
        if (AHandlerErreur) AHandlerErreur(CVIE_ErreurLecture, this, &e, n, {});
        continue;
      }
      // ValiderTuple sees only tuples whose mandatory values are present, so an incomplete one is
      // reported once, as such, and not also as refused.
      if (!ValiderChampsObligatoires(AHandlerErreur, n)) {
        if (AHandlerErreur) AHandlerErreur(CVIE_ValeursObligatoiresManquantes, &ASource, nullptr, n, {});
      } else if (ValiderTuple(n, ACorresp, AHandlerErreur)) {
        ++acceptes;
      } else if (AHandlerErreur) {
        AHandlerErreur(CVIE_TupleRefuse, &ASource, nullptr, n, {});
      }
    }
    ValiderEtTransfererImport(ACorresp, AHandlerErreur);
  } catch (...) {
    // The closing hooks run anyway; what they raise then gives way to the error that ends the run.
    if (sourceInitialisee) {
      try {
        ASource.TerminerSource();
      } catch (...) {
      }
    }
    try {
      TerminerImport();
    } catch (...) {
    }
    throw;
  }
  // On the normal path the closing hooks run outside the try, so an exception from them reaches
  // the caller.
  ASource.TerminerSource();
  TerminerImport();
  return acceptes;
}
