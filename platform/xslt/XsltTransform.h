#pragma once
// An XSLT 1.0 style sheet applied to a document, both given as bytes, over libxslt (whose headers
// stay in the .cpp file). Nothing but the two texts is ever read or written: no network, no file, no
// other document (document(), xsl:include and xsl:import find nothing), no output document of an
// extension, and a document type declaration in either text is refused outright. Any thread; the
// calls share nothing but the library's loader, set once to load nothing.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class XsltError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A top-level xsl:param of the style sheet and its value, a plain string (never read as XPath).
using XsltParameter = std::pair<std::string, std::string>;

// The result serialised as the style sheet's xsl:output says (method, encoding). Raises XsltError
// with the engine's reason when a text is not well-formed, is not a style sheet, declares a
// document type, or the transformation fails.
std::string XsltTransform(std::string_view ADocument, std::string_view AStyleSheet,
                          const std::vector<XsltParameter>& AParameters = {});
