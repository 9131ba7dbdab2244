#pragma once
// Objects written into and read from an XML element, tagged with the meta-information name of
// their class in the attribute "metainfo":
//   TFSSerialisationXml::SerialiserDansXml(element, objet);
//   Ref<IInterface> o = TFSSerialisationXml::DeserialiserDepuisXml(element, TMaClasse::StaticClass());
// Only a registered class (one with a factory) of the expected family is created from an element.
#include "foundation/objets/MetaInfo.h"
#include "platform/xml/DomNode.h"

struct IFSSerialisableXml : IAvecMetaInfoClasse {
  DECLARE_IID(IFSSerialisableXml, "{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}")
  virtual void SerialiserDansXml(const DomNode& AElement) = 0;
  virtual void DeserialiserDepuisXml(const DomNode& AElement) = 0;
};

class TFSSerialisationXml {
 public:
  // Nothing for no object. Raises EIntfCastError when the object lacks IAvecMetaInfoClasse or
  // IFSSerialisableXml.
  static void SerialiserDansXml(const DomNode& AElement, IInterface* AObjet);
  // None for an element without "metainfo". An unknown name, a class without factory or outside
  // AClasseAttendue raise before anything is created; an object that lacks IFSSerialisableXml
  // raises EIntfCastError. An object whose class does not count references must be freed by the
  // caller (LibererObjet), as with IFormatter::LireObjetInterface.
  static Ref<IInterface> DeserialiserDepuisXml(const DomNode& AElement, TClass AClasseAttendue = TObject::StaticClass());
};
