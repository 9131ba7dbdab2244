/*
 * Keeps the peers of the controller in ordered maps keyed by connection identifier, and finds them
 * by address, socket, server identifier or user through a linear walk. The TCP table adds a second
 * index, from a parent connection to the identifiers relayed through it, which its Ajouter and
 * Supprimer keep in step with the records. The UDP table refuses a second record for an address.
 * Lookups hand out pointers into the map, so callers change records in place.
 */
#include "comm/ip/ClientIP.h"

void TypeClientIP::LibererBuffers() {
  for (TBufferDynamique*& b : BuffersCommunication) {
    if (b) b->ReleaseRef();
    // Nulling the slot makes a second call harmless: the reference is given back once.
    b = nullptr;
  }
}

// On a duplicate identifier emplace leaves the stored record untouched and the result is false.
bool TXiClients::Ajouter(const TypeClientIP& AClient) { return FClients.emplace(AClient.IdentConnexion, AClient).second; }

bool TXiClients::Supprimer(Integer AIdentConnexion) { return FClients.erase(AIdentConnexion) == 1; }

TypeClientIP* TXiClients::TrouverDIdent(Integer AIdentConnexion) {
  const auto it = FClients.find(AIdentConnexion);
  // The pointer survives the addition or removal of other records, but dangles once this one is
  // removed.
  return it == FClients.end() ? nullptr : &it->second;
}

TypeClientIP* TXiClients::TrouverDAdresse(const sockaddr_in& AAdresse) {
  for (auto& [ident, client] : FClients)
    if (MemeAdresse(client.Adresse, AAdresse)) return &client;
  return nullptr;
}

std::vector<Integer> TXiClients::Idents() const {
  std::vector<Integer> idents;
  idents.reserve(FClients.size());
  for (const auto& [ident, client] : FClients) idents.push_back(ident);
  return idents;
}

TypeClientIP* TXiClientConnecte::TrouverDeSocket(const TSocketConnexion* ASocket) {
  for (auto& [ident, client] : FClients)
    if (client.SocketClient == ASocket) return &client;
  return nullptr;
}

TypeClientIP* TXiClientConnecte::TrouverDIdentServeur(Integer AIdentConnexionServeur) {
  for (auto& [ident, client] : FClients)
    if (client.IdentConnexionServeur == AIdentConnexionServeur) return &client;
  return nullptr;
}

bool TXiClientConnecte::Ajouter(const TypeClientIP& AClient) {
  if (!TXiClients::Ajouter(AClient)) return false;
  // A record that is its own parent is not indexed. Record 12 with parent 5 gives FRelayes[5] =
  // {12}, while record 5 with parent 5 adds nothing.
  if (AClient.IdentConnexionParent != AClient.IdentConnexion)
    FRelayes[AClient.IdentConnexionParent].insert(AClient.IdentConnexion);
  return true;
}

bool TXiClientConnecte::Supprimer(Integer AIdentConnexion) {
  const TypeClientIP* c = TrouverDIdent(AIdentConnexion);
  if (!c) return false;
  if (const auto it = FRelayes.find(c->IdentConnexionParent); it != FRelayes.end() && c->IdentConnexionParent != AIdentConnexion) {
    it->second.erase(AIdentConnexion);
    // Dropping the emptied set keeps in the index only parents that still have a relayed record.
    if (it->second.empty()) FRelayes.erase(it);
  }
  // Must come last: c points into the record erased here, and its parent is needed to clean the
  // index.
  return TXiClients::Supprimer(AIdentConnexion);
}

std::vector<Integer> TXiClientConnecte::ClientsRelayes(Integer AIdentConnexion) const {
  const auto it = FRelayes.find(AIdentConnexion);
  return it == FRelayes.end() ? std::vector<Integer>{} : std::vector<Integer>(it->second.begin(), it->second.end());
}

std::size_t TXiClientConnecte::NbClientsRelayes(Integer AIdentConnexion) const {
  const auto it = FRelayes.find(AIdentConnexion);
  return it == FRelayes.end() ? 0 : it->second.size();
}

void TXiClientConnecte::PourClientsRelayes(Integer AIdentConnexion, const std::function<void(Integer)>& AVisite) const {
  if (const auto it = FRelayes.find(AIdentConnexion); it != FRelayes.end())
    for (Integer enfant : it->second) AVisite(enfant);
}

bool TXiClientConnecte::UnClientRelaye(Integer AIdentConnexion, const std::function<bool(Integer)>& APredicat) const {
  const auto it = FRelayes.find(AIdentConnexion);
  if (it == FRelayes.end()) return false;
  for (Integer enfant : it->second)
    if (APredicat(enfant)) return true;
  return false;
}

TypeClientIP* TXiClientConnecte::TrouverDUtilisateur(Byte AGenreUtilisateur, Cardinal AIdentUtilisateur) {
  for (auto& [ident, client] : FClients)
    if (client.GenreUtilisateur == AGenreUtilisateur && client.IdentUtilisateur == AIdentUtilisateur) return &client;
  return nullptr;
}

bool TXiClientPresent::Ajouter(const TypeClientIP& AClient) {
  // MemeAdresse compares the whole structure, so the same IP with another port counts as another
  // client.
  if (TrouverDAdresse(AClient.Adresse)) return false;
  return TXiClients::Ajouter(AClient);
}
