#pragma once
// How long the texts of a user-base record may be when a guarded write sets them: one bound per
// record field (LongueursChamps.cpp), in characters for a text (a scrambled login or password
// counts its clear text), in elements and characters for a list of texts, in bytes for a byte
// string. A write that sets a field to a value over its bound is refused; a field the write leaves
// as it was is never looked at, so a record loaded with a longer text may still be changed in
// its other fields. Loading and merging write through the plain operations and are not bounded.
#include "foundation/types/TypeInfo.h"
#include "store/tables/XiClientServeur.h"

// "Texte trop long : le champ %0:s est limité à %1:d caractères" and its list and byte forms.
DECLARE_EXCEPTION(EExceptionValeurTropLongue, EOperationImpossibleCS)

namespace LongueursChamps {

// The named bounds; the table in LongueursChamps.cpp gives one to each field, by the type name of
// the record that holds it ("TypeUtilisateur"; a nested record by its own,
// "TypeParametresPublication"), KParDefaut to a text it does not list. See userbase/README.md.
constexpr Integer KNom = 255;              // names, civility, login, password, e-mail, host names
constexpr Integer KNomGroupe = 32;         // a usage profile's name, as its editor lets it be typed
constexpr Integer KPort = 30;              // a port: digits or a service name
constexpr Integer KGUID = 38;              // a braced GUID
constexpr Integer KTelephone = 64;         // a phone number with its spaces, signs and extension
constexpr Integer KIdentifiant = 2048;     // an LDAP or CAS identifier (a distinguished name)
constexpr Integer KUrl = 2048;             // a root path, a public address or URL
constexpr Integer KChemin = 32767;         // a file path, the longest the system names
constexpr Integer KDetails = 32767;        // the text of a reported failure
constexpr Integer KAdresses = 1024;        // the local addresses of one machine
constexpr Integer KOctetsDroits = 4096;    // one application's rights
constexpr Integer KParDefaut = KNom;       // a text of a record the table does not name

// Raises EExceptionValeurTropLongue when a bounded field of ANouveau (a record of AType) is over
// its bound and differs from the same field of AAncien (none: a creation, every field is new).
void Verifier(PTypeInfo AType, const void* ANouveau, const void* AAncien);

}  // namespace LongueursChamps
