/*
 * Holds a skin in memory and finds its pictures and control entries by name, ignoring the case of
 * ASCII letters. Loading parses the whole stream first and replaces the content only once that has
 * succeeded. Registered users share the skin without owning it: loading and clearing end by
 * telling them to read their entries again, and destruction tells them that it is gone. Adding a
 * picture or setting an entry tells nobody, so when controls are already attached the caller
 * follows it with PrevenirModification.
 */
#include "platform/skinpack/SkinData.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/skinpack/SkinStream.h"

std::u16string MinusculesSkin(const std::u16string& ATexte) {
  std::u16string resultat = ATexte;
  for (char16_t& c : resultat)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return resultat;
}

// Keys are lowered on the way in and again in Valeur. A key put straight into Cles with a capital
// letter would therefore not be found.
void TbsSkinEntry::Set(const std::u16string& ACle, const TValeurSkin& AValeur) { Cles[MinusculesSkin(ACle)] = AValeur; }

const TValeurSkin* TbsSkinEntry::Valeur(const std::u16string& ACle) const {
  const auto position = Cles.find(MinusculesSkin(ACle));
  return position == Cles.end() ? nullptr : &position->second;
}

int32_t TbsSkinEntry::Entier(const std::u16string& ACle, int32_t ADefaut) const {
  const TValeurSkin* valeur = Valeur(ACle);
  // get_if gives null for another type, so a rectangle stored under a number's key reads as the
  // default instead of throwing as std::get would.
  const int32_t* entier = valeur != nullptr ? std::get_if<int32_t>(valeur) : nullptr;
  return entier != nullptr ? *entier : ADefaut;
}

TRect TbsSkinEntry::Rectangle(const std::u16string& ACle) const {
  const TValeurSkin* valeur = Valeur(ACle);
  const TRect* rectangle = valeur != nullptr ? std::get_if<TRect>(valeur) : nullptr;
  return rectangle != nullptr ? *rectangle : TRect{};
}

TPoint TbsSkinEntry::Point(const std::u16string& ACle) const {
  const TValeurSkin* valeur = Valeur(ACle);
  const TPoint* point = valeur != nullptr ? std::get_if<TPoint>(valeur) : nullptr;
  return point != nullptr ? *point : TPoint{};
}

std::u16string TbsSkinEntry::Texte(const std::u16string& ACle, const std::u16string& ADefaut) const {
  const TValeurSkin* valeur = Valeur(ACle);
  const std::u16string* texte = valeur != nullptr ? std::get_if<std::u16string>(valeur) : nullptr;
  return texte != nullptr ? *texte : ADefaut;
}

TFont TbsSkinEntry::Font() const {
  TFont police;
  police.Name = FontName();
  const int pixels = FontHeight() < 0 ? -FontHeight() : FontHeight();
  // Pixels to points at 96 dpi, where adding 48 rounds to the nearest: 11 pixels give (792 + 48) /
  // 96 = 8 points. A height of 0 also gives 8.
  police.Size = pixels > 0 ? (pixels * 72 + 48) / 96 : 8;
  police.Style = FontStyle();
  police.Color = FontColor();
  return police;
}

TbsSkinData::TbsSkinData() = default;

TbsSkinData::~TbsSkinData() {
  // Each user forgets the skin (and may remove itself meanwhile).
  while (!FUtilisateurs.empty()) {
    IUtilisateurSkin* utilisateur = FUtilisateurs.back();
    // Taken off the list before the call: SkinDetruit may call RetirerUtilisateur, which would
    // otherwise change the list under this loop. Reading back() afresh each turn also skips users
    // that left meanwhile.
    FUtilisateurs.pop_back();
    utilisateur->SkinDetruit();
  }
}

void TbsSkinData::AjouterUtilisateur(IUtilisateurSkin* AUtilisateur) {
  if (std::find(FUtilisateurs.begin(), FUtilisateurs.end(), AUtilisateur) == FUtilisateurs.end()) FUtilisateurs.push_back(AUtilisateur);
}

void TbsSkinData::RetirerUtilisateur(IUtilisateurSkin* AUtilisateur) {
  FUtilisateurs.erase(std::remove(FUtilisateurs.begin(), FUtilisateurs.end(), AUtilisateur), FUtilisateurs.end());
}

// The pointer goes into the vector itself, so it must not be kept across AddPicture, ClearAll or a
// load.
const TBitmap* TbsSkinData::Picture(int AIndex) const {
  if (AIndex < 0 || AIndex >= PictureCount()) return nullptr;
  return &FPictures[size_t(AIndex)];
}

int TbsSkinData::IndexOfPicture(const std::u16string& ANom) const {
  const std::u16string cherche = MinusculesSkin(ANom);
  for (size_t i = 0; i < FNomsPictures.size(); ++i)
    if (MinusculesSkin(FNomsPictures[i]) == cherche) return int(i);
  return -1;
}

// Names are not checked for duplicates; IndexOfPicture then finds the first one. Both vectors must
// grow together, since an index serves for the name and the picture alike.
int TbsSkinData::AddPicture(const std::u16string& ANom, const TBitmap& APicture) {
  FNomsPictures.push_back(ANom);
  FPictures.push_back(APicture);
  return PictureCount() - 1;
}

int TbsSkinData::GetControlIndex(const std::u16string& AControlName) const {
  const std::u16string cherche = MinusculesSkin(AControlName);
  for (size_t i = 0; i < FEntrees.size(); ++i)
    if (MinusculesSkin(FEntrees[i].ControlName) == cherche) return int(i);
  return -1;
}

const TbsSkinEntry* TbsSkinData::Entry(int AIndex) const {
  if (AIndex < 0 || AIndex >= EntryCount()) return nullptr;
  return &FEntrees[size_t(AIndex)];
}

int TbsSkinData::SetEntry(const TbsSkinEntry& AEntree) {
  const int index = GetControlIndex(AEntree.ControlName);
  if (index >= 0) {
    // Replacing in place keeps the index, so a control that remembers it still points at the entry
    // of the same name.
    FEntrees[size_t(index)] = AEntree;
    return index;
  }
  FEntrees.push_back(AEntree);
  return EntryCount() - 1;
}

void TbsSkinData::ClearAll() {
  FNomsPictures.clear();
  FPictures.clear();
  FEntrees.clear();
  SkinName.clear();
  PrevenirModification();
}

void TbsSkinData::PrevenirModification() {
  // A user may leave the skin meanwhile: the calls work on a copy, skipping those gone.
  const std::vector<IUtilisateurSkin*> utilisateurs = FUtilisateurs;
  for (IUtilisateurSkin* utilisateur : utilisateurs)
    if (std::find(FUtilisateurs.begin(), FUtilisateurs.end(), utilisateur) != FUtilisateurs.end()) utilisateur->SkinModifie();
}

void TbsSkinData::LoadFromCompressedStream(const TOctets& AOctets) {
  // Everything that can fail on bad data happens here, before a member is touched; an exception
  // leaves the old skin whole and its users undisturbed.
  TContenuSkin contenu = LireFluxSkin(AOctets);
  SkinName = std::move(contenu.Nom);
  FEntrees = std::move(contenu.Entrees);
  FNomsPictures.clear();
  FPictures.clear();
  for (auto& [nom, image] : contenu.Images) {
    FNomsPictures.push_back(std::move(nom));
    FPictures.push_back(std::move(image));
  }
  // Comes last, because the users read the new entries and pictures during this call.
  PrevenirModification();
}

void TbsSkinData::LoadFromFile(const std::string& AChemin) {
  std::ifstream fichier(AChemin, std::ios::binary);
  if (!fichier) throw ESkinInvalide("Skin illisible : " + AChemin);
  // The extra parentheses around the first iterator make this a variable; without them the line
  // would declare a function.
  const TOctets octets((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  LoadFromCompressedStream(octets);
}

TOctets TbsSkinData::SaveToCompressedStream() const {
  TContenuSkin contenu;
  contenu.Nom = SkinName;
  contenu.Entrees = FEntrees;
  for (size_t i = 0; i < FPictures.size(); ++i) contenu.Images.emplace_back(FNomsPictures[i], FPictures[i]);
  return EcrireFluxSkin(contenu);
}

void TbsSkinData::SaveToFile(const std::string& AChemin) const {
  // Built before the file is opened: opening truncates, so an exception while building the stream
  // leaves an existing file as it was.
  const TOctets octets = SaveToCompressedStream();
  std::ofstream fichier(AChemin, std::ios::binary | std::ios::trunc);
  fichier.write(reinterpret_cast<const char*>(octets.data()), std::streamsize(octets.size()));
  if (!fichier) throw ESkinInvalide("Skin non écrit : " + AChemin);
}
