#pragma once
// Reading stored descriptions into a root control (a form or a frame): the descriptions of its
// class and of its ancestors, root-most first, each applied over what the previous ones built.
// "object" children are created by their registered class in their parent and owned by it;
// "inherited" ones are found by name among what an ancestor's description built. Properties go
// through the class tables, events are bound to the root's published methods by name; when
// everything is read, Loaded runs once on every control read, root first. Descriptions come from
// the "DFM" resources of the resource modules (language module first) unless a source is set.
// An unknown class, property or method raises EDescription naming it with its line; a missing
// description where one is required raises EResourceNotFound ("Ressource %s non trouvée").
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/vcl/descriptions/ClasseDescriptible.h"
#include "platform/vcl/ressources/Ressources.h"

// The text of the description of a class, or nothing.
using TSourceDescriptions = std::function<std::optional<std::string>(const std::u16string& AClasse)>;
// Replaces the source of descriptions (none: the resource modules again).
void SetSourceDescriptions(TSourceDescriptions ASource);
// The description of a class: the source when one is set, else the resource modules, else the
// description built into the program for that class.
std::optional<std::string> DescriptionDeClasse(const std::u16string& AClasse);
// Builds a class's description into the program (a module that has one for it takes precedence).
void EnregistrerDescriptionIntegree(const std::u16string& AClasse, std::string ATexte);

// Reads the descriptions of AClasse's chain, from the root-most class that has one down to
// AClasse, leaving out AArret and its ancestors. False when no class of the chain has one.
bool InitInheritedComponent(TWinControl& ARacine, const TClasseDescriptible& AClasse, const TMethodesPubliees& AMethodes,
                            const TClasseDescriptible* AArret = nullptr);
// The same, raising EResourceNotFound with the class name when none has one.
void ChargerDescriptionObligatoire(TWinControl& ARacine, const TClasseDescriptible& AClasse, const TMethodesPubliees& AMethodes,
                                   const TClasseDescriptible* AArret = nullptr);
