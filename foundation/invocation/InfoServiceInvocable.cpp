/*
 * Describes a service as methods, their parameters and the serialiser to which each parameter
 * hands its value handling. Lookups compare names without regard to case, and a dotted name
 * descends into sub-parameters through the serialiser. A description can be written to a formatter
 * and read back, each level writing its own fields and then its children, so writer and reader
 * must keep the same field order. A separate trace form writes named sections. Methods are held by
 * raw pointers that the service deletes, while a parameter list deletes its entries only when it
 * is their owner.
 */
#include "foundation/invocation/InfoServiceInvocable.h"

#include "foundation/support/Exception.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/invocation/SerialisateursParametres.h"
#include "foundation/support/Stream.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(InfoServiceInvocable_RS_SansSerialisateur_S, u"Le paramètre %s n'a pas de sérialiseur");

// Gate for the forwarding methods below: a parameter without a serialiser raises an error carrying
// its name instead of dereferencing null. TailleMemoireEx is the one that does not pass here.
ISerialisateurParametre& TInfoParametreServiceInvocable::Serialisateur() const {
  if (!FSerialisateur) throw EInvalidOperation(InfoServiceInvocable_RS_SansSerialisateur_S, {FNom});
  return *FSerialisateur;
}

TConteneurParametre* TInfoParametreServiceInvocable::CreerConteneurEx() const { return Serialisateur().CreerConteneur(FNom); }

void TInfoParametreServiceInvocable::DetruireConteneurEx(TConteneurParametre* AConteneur, bool ALibererValeur) const {
  // The caller's wish goes through Liberer before it reaches the serialiser, as in CopierMemoireEx
  // and ReinitialiserMemoireEx, so releasing follows one rule in the three.
  Serialisateur().DetruireConteneur(AConteneur, Liberer(ALibererValeur));
}

void TInfoParametreServiceInvocable::LireAutresParametresSurPileEx(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) const {
  Serialisateur().LireAutresParametresSurPile(ATrame, AConteneur);
}

void TInfoParametreServiceInvocable::EcrireAutresParametresSurPileEx(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) const {
  Serialisateur().EcrireAutresParametresSurPile(ATrame, AConteneur);
}

void TInfoParametreServiceInvocable::CopierMemoireEx(const void* ASource, void* ADestination, bool ALibererDestination) const {
  Serialisateur().CopierMemoire(ASource, ADestination, Liberer(ALibererDestination));
}

void TInfoParametreServiceInvocable::ReinitialiserMemoireEx(void* AValeur, bool ALibererValeur) const {
  Serialisateur().ReinitialiserMemoire(AValeur, Liberer(ALibererValeur));
}

void TInfoParametreServiceInvocable::ConteneurVersFormateurEx(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) const {
  Serialisateur().ConteneurVersFormateur(AConteneur, AFormateur, ASurPlace);
}

void TInfoParametreServiceInvocable::FormateurVersConteneurEx(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) const {
  Serialisateur().FormateurVersConteneur(AConteneur, AFormateur, ASurPlace);
}

// Answers 4 without a serialiser rather than raising, so a size can be asked of a parameter that
// is not yet fully described.
Integer TInfoParametreServiceInvocable::TailleMemoireEx() const { return FSerialisateur ? FSerialisateur->TailleMemoire() : 4; }

// Returns the index of the first new entry: adding 3 to a list of 2 returns 2 and leaves 5.
// Deserialiser relies on it to reach the entry just made. A count of zero or less adds nothing.
int TypeListeInfoParametresServiceInvocable::CreerInfoParametres(int ANombre) {
  const int premier = Nombre();
  for (int i = 0; i < ANombre; ++i) FInfoParametres.push_back(new TInfoParametreServiceInvocable);
  return premier;
}

void TypeListeInfoParametresServiceInvocable::Vider() {
  // A borrowing list only forgets its pointers, because the parameters belong to another list.
  if (FProprietaireInfoParametres)
    for (TInfoParametreServiceInvocable* info : FInfoParametres) delete info;
  FInfoParametres.clear();
}

bool TypeListeInfoParametresServiceInvocable::GetListeInfoParametreDeNom(const String& ANom,
                                                                        TypeListeInfoParametresServiceInvocable& AListe) const {
  const std::size_t point = ANom.find(u'.');
  // Without a dot, point is npos and the whole name is taken.
  const String tete = ANom.substr(0, point);
  for (TInfoParametreServiceInvocable* info : FInfoParametres) {
    if (!SameText(info->FNom, tete)) continue;
    if (point != String::npos) {
      Ref<ISerialisateurAvecSousParametres> sous = Supports<ISerialisateurAvecSousParametres>(info->FSerialisateur);
      // The first parameter bearing the name decides: when its sub-lookup fails, no later entry of
      // the same name is tried. ANom "Client.Nom" asks the serialiser of "Client" for "Nom".
      if (!sous || !sous->GetListeInfoParametreDeNom(ANom.substr(point + 1), AListe)) return false;
    } else {
      // Emptied under its former ownership, so entries it owned are deleted; clearing the flag
      // first would leak them. From here on it only borrows.
      AListe.Vider();
      AListe.SetProprietaire(false);
    }
    // Reached after any sub-lookup has filled the list, so an enclosing parameter comes behind its
    // sub-parameters.
    AListe.Ajouter(info);
    return true;
  }
  return false;
}

TInfoParametreServiceInvocable* TInfoMethodeServiceInvocable::GetInfoParametre(const String& ANom) const {
  // Non-owning from the start, as it will only point at parameters held by this method's own list.
  TypeListeInfoParametresServiceInvocable liste(false);
  if (!GetListeInfoParametreDeNom(ANom, liste) || liste.Nombre() == 0) return nullptr;
  // Item 0 is the parameter named last in a dotted name, since enclosing ones are appended after
  // it.
  return liste.Item(0);
}

bool TInfoMethodeServiceInvocable::SetSerialisateurParametre(const String& ANom, Ref<ISerialisateurParametre> ASerialisateur) {
  // The name may be dotted, so the serialiser of a sub-parameter can be replaced too. An unknown
  // name gives false and changes nothing.
  TInfoParametreServiceInvocable* info = GetInfoParametre(ANom);
  if (info == nullptr) return false;
  info->SetSerialisateur(std::move(ASerialisateur));
  return true;
}

TInfoMethodeServiceInvocable* TInfoServiceInvocable::GetInfoMethodeDIndice(int APosition) {
  // An index out of range gives null, which callers must expect.
  if (APosition < 0 || APosition >= GetNombreMethodes()) return nullptr;
  return FMethodes[static_cast<std::size_t>(APosition)];
}

TInfoMethodeServiceInvocable* TInfoServiceInvocable::GetInfoMethodeDeNom(const String& ANom) {
  for (TInfoMethodeServiceInvocable* m : FMethodes)
    if (SameText(m->FNom, ANom)) return m;
  return nullptr;
}

bool TInfoServiceInvocable::SansParametreSortant(bool AStrict) {
  for (TInfoMethodeServiceInvocable* m : FMethodes)
    for (int i = 0; i < m->NombreParametres(); ++i) {
      const TInfoParametreServiceInvocable* p = m->GetIEmeInfoParametre(i);
      // A parameter that is only outgoing gives false in both modes; one that is both incoming and
      // outgoing does so only when AStrict. A service without methods or parameters gives true.
      if (p->A(mpSortant) && (AStrict || !p->A(mpEntrant))) return false;
    }
  return true;
}

void TInfoServiceInvocable::DefinirNombreMethodes(int ANombre) {
  // A negative count is taken as 0. Shrinking deletes from the end and growing appends blank
  // methods, so the methods below the new count keep their content and their address.
  if (ANombre < 0) ANombre = 0;
  while (static_cast<int>(FMethodes.size()) > ANombre) {
    delete FMethodes.back();
    FMethodes.pop_back();
  }
  while (static_cast<int>(FMethodes.size()) < ANombre) FMethodes.push_back(new TInfoMethodeServiceInvocable);
}

// ---- serialised and trace forms --------------------------------------------------------------

namespace {

// The fewest values a method (name, stack size, result flag, rights, offset, parameter count) and
// a parameter (name, offset, modes, serialiser, two flags) take in a stream.
constexpr Int64 kValeursMethode = 6;
// Six matches the writes of SerialiserParametre; for a method it is five fields plus the parameter
// count. A field added to either form changes its constant.
constexpr Int64 kValeursParametre = 6;

// A count read from a stream, of entries of at least AValeurs values each.
Integer LireNombre(IFormatter* AFormateur, Int64 AValeurs) {
  Integer n = 0;
  AFormateur->LireLongInt(n);
  // Checked before the callers create any entry, so the loops never start from an unverified
  // count.
  VerifierNombreElements(AFormateur, n, AValeurs);
  return n;
}

// Writes one value as a named section, choosing the formatter call at compile time. Whatever is
// neither String nor bool goes out as an integer, which is why callers wrap literals in String.
template <class V>
void Section(IFormatter* AFormateur, const char16_t* ANom, const V& AValeur) {
  AFormateur->DebutEcritureSection(ANom);
  if constexpr (std::is_same_v<V, String>) AFormateur->EcrireString(AValeur);
  else if constexpr (std::is_same_v<V, bool>) AFormateur->EcrireBoolean(AValeur);
  else AFormateur->EcrireLongInt(AValeur);
  AFormateur->FinEcritureSection();
}

// DeserialiserParametre reads these fields back in the same order; nothing in the stream names
// them, so a change here must be made there too.
void SerialiserParametre(const TInfoParametreServiceInvocable& AInfo, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireString(AInfo.FNom);
  AFormateur->EcrireLongInt(AInfo.FOffset);
  AFormateur->EcrireByte(AInfo.FModes);
  AFormateur->EcrireObjetInterface(AInfo.FSerialisateur.get(), AFormat);
  AFormateur->EcrireBoolean(AInfo.FNePasLibererLaValeur);
  AFormateur->EcrireBoolean(AInfo.FPlusieursParametres);
}

void DeserialiserParametre(TInfoParametreServiceInvocable& AInfo, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->LireString(AInfo.FNom);
  AFormateur->LireLongInt(AInfo.FOffset);
  AFormateur->LireByte(AInfo.FModes);
  Ref<IInterface> serialisateur;
  // The serialiser is read as a plain IInterface and then cast to the interface the parameter
  // stores.
  AFormateur->LireObjetInterface(AFormat, serialisateur, TSerialisateurParametre::StaticClass());
  AInfo.FSerialisateur = InterfaceCast<ISerialisateurParametre>(serialisateur);
  // Not part of the stream, so it is put back to -1 instead of keeping a value from an earlier
  // use.
  AInfo.FOffsetLocal = -1;
  AFormateur->LireBoolean(AInfo.FNePasLibererLaValeur);
  AFormateur->LireBoolean(AInfo.FPlusieursParametres);
}

void TracerParametre(const TInfoParametreServiceInvocable& AInfo, IFormatter* AFormateur) {
  AFormateur->DebutEcritureSection(u"Parametre");
  Section(AFormateur, u"Classe", String(u"TInfoParametreServiceInvocable"));
  Section(AFormateur, u"Nom", AInfo.FNom);
  Section(AFormateur, u"Offset", AInfo.FOffset);
  AFormateur->DebutEcritureSection(u"Modes");
  // The mode byte is placed in a set type so that the formatter receives a set and not a bare
  // number.
  TEnsemble<mpEntrant, mpParReference> modes;
  modes.Octets[0] = AInfo.FModes;
  AFormateur->Ecrire(modes);
  AFormateur->FinEcritureSection();
  AFormateur->DebutEcritureSection(u"Serialisateur");
  // Without a serialiser the section is still opened and closed, so it appears empty in the trace.
  if (AInfo.FSerialisateur) TFSPourTrace::Classe()->Serialiser(AInfo.FSerialisateur.get(), AFormateur);
  AFormateur->FinEcritureSection();
  Section(AFormateur, u"NePasLibererLaValeur", AInfo.FNePasLibererLaValeur);
  Section(AFormateur, u"PlusieursParametres", AInfo.FPlusieursParametres);
  AFormateur->FinEcritureSection();
}

}  // namespace

void TypeListeInfoParametresServiceInvocable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) const {
  // The count goes first because Deserialiser needs it to know how many entries follow.
  AFormateur->EcrireLongInt(Nombre());
  for (const TInfoParametreServiceInvocable* info : FInfoParametres) SerialiserParametre(*info, AFormateur, AFormat);
}

void TypeListeInfoParametresServiceInvocable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // Emptied before ownership is taken: a list that was borrowing must drop its pointers, and with
  // the flag already true it would delete parameters belonging to another list.
  Vider();
  SetProprietaire(true);
  const Integer n = LireNombre(AFormateur, kValeursParametre);
  // One entry at a time: what is held never runs ahead of what was read.
  for (int i = 0; i < n; ++i) DeserialiserParametre(*Item(CreerInfoParametres(1)), AFormateur, AFormat);
}

// Writes no count, unlike Serialiser: each parameter stands in its own section.
void TypeListeInfoParametresServiceInvocable::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation) const {
  for (const TInfoParametreServiceInvocable* info : FInfoParametres) TracerParametre(*info, AFormateur);
}

void TInfoMethodeServiceInvocable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) const {
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireLongInt(FTaillePile);
  AFormateur->EcrireBoolean(FResultatDansEax);
  AFormateur->EcrireLongInt(FAutorisationsSpeciales);
  AFormateur->EcrireLongInt(FOffsetInterface);
  // The parameters come last and start with their own count, which is the sixth value of a method.
  FInfoParametres.Serialiser(AFormateur, AFormat);
}

// Mirrors Serialiser field for field. The parameter list replaces its former content, so an
// already filled method can be read over.
void TInfoMethodeServiceInvocable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->LireString(FNom);
  AFormateur->LireLongInt(FTaillePile);
  AFormateur->LireBoolean(FResultatDansEax);
  AFormateur->LireLongInt(FAutorisationsSpeciales);
  AFormateur->LireLongInt(FOffsetInterface);
  FInfoParametres.Deserialiser(AFormateur, AFormat);
}

void TInfoMethodeServiceInvocable::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) const {
  AFormateur->DebutEcritureSection(u"Methode");
  Section(AFormateur, u"Classe", String(u"TInfoMethodeServiceInvocable"));
  Section(AFormateur, u"Nom", FNom);
  Section(AFormateur, u"TaillePile", FTaillePile);
  Section(AFormateur, u"ResultatDansEax", FResultatDansEax);
  Section(AFormateur, u"AutorisationsSpeciales", FAutorisationsSpeciales);
  Section(AFormateur, u"OffsetInterface", FOffsetInterface);
  // Parameters are nested in a section of their own, and each section opened here is closed in
  // reverse order.
  AFormateur->DebutEcritureSection(u"Parametres");
  FInfoParametres.SerialiserPourTrace(AFormateur, AFormat);
  AFormateur->FinEcritureSection();
  AFormateur->FinEcritureSection();
}

void TInfoServiceInvocable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireGUID(FGuidService);
  AFormateur->EcrireString(FNomService);
  AFormateur->EcrireLongInt(GetNombreMethodes());
  // Each method writes its parameters before the next method begins, so the stream can be read in
  // one forward pass.
  for (const TInfoMethodeServiceInvocable* m : FMethodes) m->Serialiser(AFormateur, AFormat);
}

void TInfoServiceInvocable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->LireGUID(FGuidService);
  AFormateur->LireString(FNomService);
  const Integer n = LireNombre(AFormateur, kValeursMethode);
  // Done after the count has been read and checked: an exception up to there leaves the old
  // methods in place, though the GUID and name may already be replaced.
  DefinirNombreMethodes(0);
  for (Integer i = 0; i < n; ++i) {
    // Stored in the list before it is read, so a method whose reading raises still has an owner.
    FMethodes.push_back(new TInfoMethodeServiceInvocable);
    FMethodes.back()->Deserialiser(AFormateur, AFormat);
  }
}

void TInfoServiceInvocable::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The GUID goes out as text here, where Serialiser writes it as a GUID value.
  Section(AFormateur, u"GuidService", FGuidService.ToString());
  Section(AFormateur, u"NomService", FNomService);
  AFormateur->DebutEcritureSection(u"Methodes");
  for (const TInfoMethodeServiceInvocable* m : FMethodes) m->SerialiserPourTrace(AFormateur, AFormat);
  AFormateur->FinEcritureSection();
}
