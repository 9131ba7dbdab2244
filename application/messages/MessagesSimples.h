#pragma once
// The common kinds of message in one call each, through the published handler stack. The stack
// is used only on the main thread once it is published; otherwise nothing is shown, the message
// goes to the journal, and the answer is Yes, except for a confirmation, which nobody gave: No.
#include "application/messages/GestionMessageSimple.h"

Integer AfficherMessageSimple(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                              TBoutonsMessage ABoutons, TObject* AControle = nullptr, bool AElargirAuTexte = false,
                              bool ALiberer = true, Byte AModeCaseACocher = 0);
// Error, with the single closing button.
Integer AfficherErreur(const String& AMessage, const String& ATitre = String());
// Confirmation with Yes and No: mrYes or mrNo.
Integer DemanderConfirmation(const String& AMessage, const String& ATitre = String());
// Information, with the single closing button.
Integer AfficherInformation(const String& AMessage);
Integer AfficherInformationAvecTitre(const String& AMessage, const String& ATitre);
Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai, Byte AGenre,
                                 TBoutonsMessage ABoutons, bool AOption1 = false, bool AOption2 = false);

// The answer given for a message that nobody saw: mrNo for a confirmation, else mrYes.
Integer ReponseSansAffichage(Byte AGenre);
// The name of a kind of message in the journal ("Erreur", "Confirmation"...).
String NomGenreMessage(Byte AGenre);
