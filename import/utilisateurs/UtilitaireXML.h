#pragma once
// The loading of an import format's XML file, with its failures as errors that carry a status
// byte (TErreurStatut): 0x84 for a file missing or unreadable, 0x44 for a document that cannot be
// initialised. Main thread.
#include "foundation/serialisation/Resultat.h"
#include "platform/xml/DomDocument.h"

constexpr Byte KStatutDocumentNonInitialise = 0x44;
constexpr Byte KStatutFichierIllisible = 0x84;

// An error with its message and a status byte.
class TErreurStatut : public TErreur {
  DECLARE_CLASS(TErreurStatut, TErreur)

 public:
  TErreurStatut() = default;
  TErreurStatut(String AMessage, Byte AStatut) : TErreur(std::move(AMessage)), FStatut(AStatut) {}
  Byte Statut() const { return FStatut; }

 private:
  Byte FStatut = 0;
};

class TUtilitaireXML {
 public:
  // "Le fichier %s n'existe pas ou ne se trouve pas dans ce répertoire." (0x84), or none.
  static Ref<IResultat> VerifierExistanceFichier(const String& AFileName);
  // Loads the file into a new document; the error (a TErreurStatut), or none when loaded.
  static Ref<IResultat> ChargerXML(const String& AFileName, DomDocument& AXMLDocument);
  // A new document of that version and encoding (standalone) whose root element is ANomRoot.
  static DomNode InitialiserEnteteFichierExport(DomDocument& AXMLDoc, const String& ANomRoot, const String& AVersionXML,
                                                const String& AEncoding);
  // The status byte of an error of ChargerXML (0 for none or another error).
  static Byte Statut(const Ref<IResultat>& AErreur);
};
