#pragma once
// The XML form of a version: an element "TypeVersion" holding one element "Numero" per number.
#include "foundation/serialisation/Version.h"
#include "platform/xml/DomNode.h"

// Replaces the first child element "TypeVersion" of ANoeud by a new one holding one element "Numero"
// per number, and returns it.
DomNode SerialiserVersionDansXml(const TypeVersion& AVersion, const DomNode& ANoeud);
// Reads the child "TypeVersion" of ANoeud (none gives the empty version); EConvertError on a bad
// number. Numbers keep their low byte.
TypeVersion DeserialiserVersionDepuisXml(const DomNode& ANoeud);
