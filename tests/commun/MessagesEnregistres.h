/*
 * Lets a test check messages without any window. TPileMessagesEnregistres creates the recording
 * handler, wraps it in a message stack and registers that stack in the extension dictionary; the
 * test then reads the lists through Gestion and sets Reponse there.
 */
#pragma once
// A message handler that records every message it is given (text, title, kind) and answers
// Reponse, published as the only handler of the message stack while a TPileMessagesEnregistres lives.
#include <utility>
#include <vector>

#include "application/messages/PileGestionMessageSimple.h"
#include "foundation/objets/DictionnaireExtensions.h"

// The handler fills this by position, so the field order matters.
struct TMessageAffiche {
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
  // Kept in a list apart, so a test can tell which of the two calls was made.
  Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai, Byte AGenre,
                                   TBoutonsMessage, bool, bool) override {
    RecusAvecDelai.push_back({{AMessage, ATitre, AGenre}, ADelai});
    return Reponse;
  }
  bool EstAffiche() override { return false; }
  std::vector<TMessageAffiche> Recus;
  // The messages that close themselves, with their delay.
  std::vector<std::pair<TMessageAffiche, Cardinal>> RecusAvecDelai;
  // Read at each call, so a test can change the answer between two messages.
  Integer Reponse = mrCancel;
};

struct TPileMessagesEnregistres {
  // The order matters: the stack is built on the handler, and is published only once complete.
  TPileMessagesEnregistres() {
    Gestion = Ref<TGestionEnregistreuse>(Creer<TGestionEnregistreuse>());
    Pile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(Gestion.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
  }
  // Withdrawn by interface id before the members release their references; Pile, declared last,
  // goes before Gestion.
  ~TPileMessagesEnregistres() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid); }
  TPileMessagesEnregistres(const TPileMessagesEnregistres&) = delete;
  TPileMessagesEnregistres& operator=(const TPileMessagesEnregistres&) = delete;
  Ref<TGestionEnregistreuse> Gestion;
  Ref<IPileGestionMessageSimple> Pile;
};
