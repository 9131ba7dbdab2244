/*
 * Writes reports to a formatter and reads them back, turning article numbers into Idents on the
 * way out and Idents into numbers on the way in. The list report runs its parent's step first, so
 * the name leads the stream, and both directions must keep the same field order. Neither direction
 * calls Nettoyer, so a list is sorted and free of duplicates only after an explicit call.
 */
#include "store/fichier/RapportVerification.h"

#include <algorithm>

#include "store/netbase/CommandeModification.h"
#include "store/netbase/NetXi.h"

ENREGISTRER_CLASSE_SERIALISABLE(TRapportVerification)
ENREGISTRER_CLASSE_SERIALISABLE(TRapportVerificationListeNumeros)

void TRapportVerification::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FNom);
}

void TRapportVerification::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FNom);
}

void TRapportVerificationListeNumeros::Nettoyer() {
  TXiClientServeur_* table = FDonnee != nullptr ? FDonnee->Table() : nullptr;
  // Without a table every number goes. The sort must come before unique, which removes only
  // adjacent duplicates: if articles 2 and 5 exist, 5, 0, 2, 5 becomes 5, 2, 5, then 2, 5, 5, then
  // 2, 5.
  std::erase_if(FNumeros, [table](Cardinal N) { return table == nullptr || N == 0 || !table->Existe(N); });
  std::sort(FNumeros.begin(), FNumeros.end());
  FNumeros.erase(std::unique(FNumeros.begin(), FNumeros.end()), FNumeros.end());
}

void TRapportVerificationListeNumeros::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TRapportVerification::Serialiser(AFormateur, AFormat);
  TXiClientServeur_* table = FDonnee != nullptr ? FDonnee->Table() : nullptr;
  AFormateur->EcrireString(FDonnee != nullptr ? FDonnee->Nom() : String());
  // Without a table the count is 0 whatever the list holds, matching the early return that writes
  // no Ident.
  AFormateur->EcrireInteger(table != nullptr ? static_cast<Integer>(FNumeros.size()) : 0);
  if (table == nullptr) return;
  for (Cardinal numero : FNumeros) AFormateur->EcrireCardinal(table->IdentParNumero(numero));
}

void TRapportVerificationListeNumeros::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TRapportVerification::Deserialiser(AFormateur, AFormat);
  String nom;
  Integer nombre = 0;
  AFormateur->LireString(nom);
  AFormateur->LireInteger(nombre);
  VerifierNombreElements(AFormateur, nombre, 4);
  FDonnee = nullptr;
  if (Ref<IResolutionNetDonnee> resolution = Supports<IResolutionNetDonnee>(AFormateur->GetContexteSerialisation()))
    FDonnee = dynamic_cast<TNetXi*>(resolution->GetNetDonneeParNom(nom));
  TXiClientServeur_* table = FDonnee != nullptr ? FDonnee->Table() : nullptr;
  FNumeros.clear();
  for (Integer i = 0; i < nombre; ++i) {
    Cardinal ident = 0;
    AFormateur->LireCardinal(ident);
    // Skipped only after the read, so the formatter still moves past every Ident and stands at the
    // next field.
    if (table == nullptr) continue;
    if (const Cardinal numero = table->NumeroParIdent(ident); numero != 0) FNumeros.push_back(numero);
  }
}
