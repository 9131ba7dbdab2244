/*
 * Writes an object into an XML element and builds it again, the registered name of its class being
 * the link between the two. Writing stores that name and then lets the object fill the element;
 * reading finds the name in the registry, checks the class, has its factory create the object and
 * hands it the element. TVerrouMetaInfo covers the registry work only, so the object's own reading
 * or writing runs after the lock is released.
 */
#include "foundation/xml/FSSerialisationXml.h"

#include "foundation/support/Exception.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(FSSerialisationXml_RS_MetaInfoInconnue_S, u"Les méta-informations de nom \"%s\" sont incomplètes ou manquantes.");
RESOURCESTRING(FSSerialisationXml_RS_PasDInstanciateur_S, u"Pas d'instanciateur pour les méta-informations de nom %s");
RESOURCESTRING(FSSerialisationXml_RS_ClasseInattendue_SS,
               u"Les méta-informations de nom \"%0:s\" ne désignent pas une classe dérivée de %1:s");

namespace {

constexpr const char16_t* kAttributMetaInfo = u"metainfo";

// The interface is known to the registry by its name.
[[maybe_unused]] const bool gDeclarationInterface = (TSingletonMetaInfo::GetMetaInfo<IFSSerialisableXml>(), true);

}  // namespace

void TFSSerialisationXml::SerialiserDansXml(const DomNode& AElement, IInterface* AObjet) {
  if (AObjet == nullptr) return;
  // Both casts come before the first write, so an object lacking either interface leaves the
  // element untouched.
  Ref<IAvecMetaInfoClasse> avecMeta = InterfaceCast<IAvecMetaInfoClasse>(AObjet);
  Ref<IFSSerialisableXml> serialisable = InterfaceCast<IFSSerialisableXml>(AObjet);
  {
    TVerrouMetaInfo verrou;
    Ref<IMetaInfoClasse> mic = avecMeta->GetMetaInfoClasse();
    AElement.setAttribute(kAttributMetaInfo, mic->GetNom());
  }
  serialisable->SerialiserDansXml(AElement);
}

Ref<IInterface> TFSSerialisationXml::DeserialiserDepuisXml(const DomNode& AElement, TClass AClasseAttendue) {
  const String nom = AElement.getAttribute(kAttributMetaInfo);
  if (nom.empty()) return nullptr;
  // A null class means the same as the default argument, and lets the family check below use the
  // pointer freely.
  if (AClasseAttendue == nullptr) AClasseAttendue = TObject::StaticClass();
  Ref<IInterface> objet;
  {
    TVerrouMetaInfo verrou;
    Ref<IMetaInfo> mi = TSingletonMetaInfo::GetMetaInfoParNom(nom);
    if (!mi) throw Exception(FSSerialisationXml_RS_MetaInfoInconnue_S, {nom});
    // Only a registered class of the expected family may be created from a document.
    Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(mi);
    // A name that designates something other than a class is refused with the same message as a
    // class of another family.
    if (!mic || !mic->GetClasse()->InheritsFrom(AClasseAttendue))
      throw EReadError(FSSerialisationXml_RS_ClasseInattendue_SS, {nom, AClasseAttendue->ClassName()});
    Ref<IInstanciateur> instanciateur = Supports<IInstanciateur>(mi);
    if (!instanciateur) throw Exception(FSSerialisationXml_RS_PasDInstanciateur_S, {nom});
    objet = instanciateur->CreerInterface();
  }
  if (!objet) return nullptr;
  try {
    InterfaceCast<IFSSerialisableXml>(objet)->DeserialiserDepuisXml(AElement);
  } catch (...) {
    // The caller never receives this object when reading fails, so it is freed here; an object
    // that does not count references would otherwise leak.
    LibererObjet(objet);
    throw;
  }
  return objet;
}
