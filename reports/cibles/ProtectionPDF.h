#pragma once
// A PDF document rewritten by libqpdf with its document information and, when asked, its AES-256
// protection. The library's headers need C++17, so this file compiles on its own and its interface
// holds only standard types.
#include <cstddef>
#include <string>
#include <vector>

// What the printing permission grants.
enum class TImpressionPermisePDF { Aucune, BasseQualite, Complete };

struct TParametresProtectionPDF {
  std::string Producer;
  std::string Author;
  bool Chiffrer = false;
  // UTF-8; an empty user password opens the document without asking.
  std::string MotDePasseUtilisateur;
  std::string MotDePasseProprietaire;
  bool Accessibilite = false;
  bool Copie = false;
  bool Assemblage = false;
  bool Annotations = false;
  bool Formulaires = false;
  bool Modification = false;
  TImpressionPermisePDF Impression = TImpressionPermisePDF::Aucune;
};

// The document rewritten; raises std::runtime_error with the library's reason.
std::vector<unsigned char> ProtegerPDF(const char* AOctets, std::size_t ATaille, const TParametresProtectionPDF& AParametres);
