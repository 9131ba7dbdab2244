/*
 * Polls for a file named by the environment and turns its appearance into an exception thrown
 * inside the loop. The timer belongs to the object, so polling lasts only while the caller keeps
 * it.
 */
#include "controleur/demarrage/ErreurEssai.h"

#include <unistd.h>

#include <cstdlib>

#include "foundation/support/Exception.h"
#include "platform/vcl/Application.h"

TDeclencheurErreurEssai::TDeclencheurErreurEssai(std::string AFichier) : FFichier(std::move(AFichier)) {
  FMinuterie.SetInterval(500);
  FMinuterie.SetOnTimer([this] { Verifier(); });
  FMinuterie.SetEnabled(true);
}

void TDeclencheurErreurEssai::Verifier() {
  // Removed first: one error for each time the file is made.
  if (::unlink(FFichier.c_str()) != 0) return;
  // Posted, so that the throw happens outside the timer's handler.
  TApplication::PosterAppel([] { throw Exception(u"Erreur provoquée pour l'essai du rapport d'erreur"); });
}

std::unique_ptr<TDeclencheurErreurEssai> CreerDeclencheurErreurEssai() {
  const char* fichier = std::getenv("SOLVARA_ESSAI_ERREUR");
  if (fichier == nullptr || *fichier == '\0') return nullptr;
  return std::make_unique<TDeclencheurErreurEssai>(fichier);
}
