#pragma once
// A message handler that records every message it is given (text, title, kind) and answers
// Reponse, published as the only handler of the message stack while a TPileMessagesEnregistres lives.
#include <vector>

#include "application/messages/PileGestionMessageSimple.h"
#include "foundation/objets/DictionnaireExtensions.h"

struct TMessageEnregistre {
  String Message, Titre;
  Byte Genre;
};

class TGestionEnregistreuse : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TGestionEnregistreuse, TObjetInterfacable, IGestionMessageSimple)

 public:
  TGestionEnregistreuse() : TObjetInterfacable(true) {}
  Integer AfficherMessage(bool, const String& AMessage, const String& ATitre, Byte AGenre, TBoutonsMessage, TObject*,
                          bool, bool, Byte) override {
    Recus.push_back({AMessage, ATitre, AGenre});
    return Reponse;
  }
  Integer AfficherMessageAvecDelai(const String&, const String&, Cardinal, Byte, TBoutonsMessage, bool, bool) override {
    return Reponse;
  }
  bool EstAffiche() override { return false; }
  std::vector<TMessageEnregistre> Recus;
  Integer Reponse = mrCancel;
};

struct TPileMessagesEnregistres {
  TPileMessagesEnregistres() {
    Gestion = Ref<TGestionEnregistreuse>(Creer<TGestionEnregistreuse>());
    Pile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(Gestion.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
  }
  ~TPileMessagesEnregistres() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid); }
  TPileMessagesEnregistres(const TPileMessagesEnregistres&) = delete;
  TPileMessagesEnregistres& operator=(const TPileMessagesEnregistres&) = delete;
  Ref<TGestionEnregistreuse> Gestion;
  Ref<IPileGestionMessageSimple> Pile;
};
