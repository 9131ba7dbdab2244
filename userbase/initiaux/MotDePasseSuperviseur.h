#pragma once
// The supervisor's password at first start. The supervisor is created without one; until one is
// set it may not log in from another process (the login refuses it and the event journal carries
// MessageSuperviseurSansMotDePasse). The password is given once, on the standard input of the
// program started with the switch OptionMotDePasseSuperviseur: never on the command line itself,
// where every user of the machine could read it. Main thread.
#include <istream>

#include "foundation/support/Types.h"

class TXiUtilisateur;

// The switch (without its "-" or "/") that makes the start read the password from standard input.
inline constexpr char16_t OptionMotDePasseSuperviseur[] = u"MotDePasseSuperviseurEntreeStandard";
// The longest password accepted, in bytes of UTF-8.
inline constexpr size_t TailleMaxMotDePasseSuperviseur = 256;

// True when the remembered supervisor exists and has no password yet.
bool SuperviseurSansMotDePasse(const TXiUtilisateur& AUtilisateurs);
// The event text of that state.
String MessageSuperviseurSansMotDePasse();

// The first line of the stream (its CR LF or LF removed), UTF-8. Raises EConvertError for an
// empty line, an absent line, a line longer than TailleMaxMotDePasseSuperviseur or text that is
// not UTF-8; reads no further than that length plus its line end.
String LireMotDePasseSuperviseur(std::istream& AEntree);

// Gives the remembered supervisor that password (stored scrambled); false, and nothing changed,
// when it already has exactly that one. The change goes through the table, so a base open for
// writing is saved by it. Raises EInvalidOperation when the base has no supervisor,
// EConvertError for an empty password.
bool DefinirMotDePasseSuperviseur(TXiUtilisateur& AUtilisateurs, std::u16string_view AMotDePasse);
