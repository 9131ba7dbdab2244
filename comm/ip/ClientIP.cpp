#include "comm/ip/ClientIP.h"

void TypeClientIP::LibererBuffers() {
  for (TBufferDynamique*& b : BuffersCommunication) {
    if (b) b->ReleaseRef();
    b = nullptr;
  }
}

bool TXiClients::Ajouter(const TypeClientIP& AClient) { return FClients.emplace(AClient.IdentConnexion, AClient).second; }

bool TXiClients::Supprimer(Integer AIdentConnexion) { return FClients.erase(AIdentConnexion) == 1; }

TypeClientIP* TXiClients::TrouverDIdent(Integer AIdentConnexion) {
  const auto it = FClients.find(AIdentConnexion);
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

std::vector<Integer> TXiClientConnecte::ClientsRelayes(Integer AIdentConnexion) const {
  std::vector<Integer> idents;
  for (const auto& [ident, client] : FClients)
    if (client.IdentConnexionParent == AIdentConnexion && ident != AIdentConnexion) idents.push_back(ident);
  return idents;
}

TypeClientIP* TXiClientConnecte::TrouverDUtilisateur(Byte AGenreUtilisateur, Cardinal AIdentUtilisateur) {
  for (auto& [ident, client] : FClients)
    if (client.GenreUtilisateur == AGenreUtilisateur && client.IdentUtilisateur == AIdentUtilisateur) return &client;
  return nullptr;
}

bool TXiClientPresent::Ajouter(const TypeClientIP& AClient) {
  if (TrouverDAdresse(AClient.Adresse)) return false;
  return TXiClients::Ajouter(AClient);
}
