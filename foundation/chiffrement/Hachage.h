#pragma once
// Message digests (MD5, SHA-1, SHA-256) of memory, texts (their UTF-8 bytes), memory contents and
// files, through the process-wide provider; their hexadecimal forms and comparisons; random bytes.
// A failing hash call raises Exception "Échec de l'opération de hachage (0x...) : ...".
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "foundation/support/Types.h"
#include "platform/crypto/CryptoApi.h"

class TFichierPosix;

using TEmpreinteMD5 = std::array<Byte, 16>;
using TEmpreinteSha1 = std::array<Byte, 20>;
using TEmpreinteSha256 = std::array<Byte, 32>;

// Hashes the bytes and reads a value of exactly ATailleAttendue bytes into AEmpreinte.
void HacherTampon(ALG_ID AAlgorithme, const void* ADonnees, std::size_t ALongueur, std::size_t ATailleAttendue,
                  Byte* AEmpreinte);
void HacherOctets(ALG_ID AAlgorithme, const TBytes& ADonnees, std::size_t ATailleAttendue, Byte* AEmpreinte);
// The UTF-8 bytes of the text, without a byte-order mark.
void HacherChaine(ALG_ID AAlgorithme, std::u16string_view AChaine, std::size_t ATailleAttendue, Byte* AEmpreinte);
// A memory content is hashed in place, in one call.
void HacherFlux(ALG_ID AAlgorithme, std::string_view AMemoire, std::size_t ATailleAttendue, Byte* AEmpreinte);
// A file is hashed whole, from its start, in pieces of 16384 bytes; its position is kept.
void HacherFlux(ALG_ID AAlgorithme, TFichierPosix& AFichier, std::size_t ATailleAttendue, Byte* AEmpreinte);

TEmpreinteMD5 CalculerMD5Tampon(const void* ADonnees, std::size_t ALongueur);
TEmpreinteMD5 CalculerMD5Chaine(std::u16string_view AChaine);
TEmpreinteMD5 CalculerMD5Flux(std::string_view AMemoire);
TEmpreinteMD5 CalculerMD5Flux(TFichierPosix& AFichier);
TEmpreinteSha1 CalculerSha1Tampon(const void* ADonnees, std::size_t ALongueur);
TEmpreinteSha256 CalculerSha256Tampon(const void* ADonnees, std::size_t ALongueur);
TEmpreinteSha256 CalculerSha256Chaine(std::u16string_view AChaine);
// The same digest made by steps of AParMorceau bytes, AApresMorceau(start, end) called after each
// (a mapped file lets go of the pages hashed, say).
TEmpreinteSha256 CalculerSha256ParMorceaux(const void* ADonnees, std::size_t ALongueur, std::size_t AParMorceau,
                                           const std::function<void(std::size_t, std::size_t)>& AApresMorceau);

// Upper-case hexadecimal: 32, 40 and 64 characters.
String EmpreinteMD5EnHexa(const TEmpreinteMD5& AEmpreinte);
String EmpreinteSha1EnHexa(const TEmpreinteSha1& AEmpreinte);
String EmpreinteSha256EnHexa(const TEmpreinteSha256& AEmpreinte);
// 64 upper-case hexadecimal characters; raises EConvertError "Valeur héxadécimale incorrecte".
TEmpreinteSha256 HexaVersEmpreinteSha256(std::u16string_view ATexte);
bool EmpreintesMD5Egales(const TEmpreinteMD5& A, const TEmpreinteMD5& B);
bool EmpreintesSha256Egales(const TEmpreinteSha256& A, const TEmpreinteSha256& B);

// Thin wrappers of the provider's hash objects, raising the hashing error on failure. A hash
// object made by CreerHachage is destroyed by its caller (DetruireHachage never raises).
HCRYPTHASH CreerHachage(HCRYPTPROV AFournisseur, ALG_ID AAlgorithme);
void HacherDonnees(HCRYPTHASH AHash, const void* ADonnees, std::size_t ALongueur);
void DetruireHachage(HCRYPTHASH AHash) noexcept;
// Signs the hash with the key ATypeCle of its provider. Without a signature buffer ALongueur
// receives the length needed; with one, ALongueur gives its size and receives the signature's.
void SignerHachage(HCRYPTHASH AHash, DWORD ATypeCle, const char16_t* ADescription, DWORD& ALongueur,
                   Byte* ASignature, DWORD AFlags);

// Cryptographically strong random bytes.
void GenererOctetsAleatoires(void* ATampon, std::size_t ALongueur);
