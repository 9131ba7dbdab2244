#pragma once
// A live administration journal file written directly, for the tests that need many events
// without adding them one at a time.
#include <filesystem>
#include <fstream>
#include <string>

namespace essai {

// "JournauxAdmin/JournalAdmin.xml" of ADossier with ANombre events "e1".."eN", alternately HIST
// and TRACE, and the archive list AArchives ("<JOURNAL>name</JOURNAL>"...).
inline void PoserJournalAdmin(const std::filesystem::path& ADossier, int ANombre,
                              const std::string& AArchives = std::string()) {
  std::filesystem::create_directories(ADossier / "JournauxAdmin");
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><NBEVENTS>" + std::to_string(ANombre) +
                    "</NBEVENTS><JOURNAUXPRECEDENTS>" + AArchives + "</JOURNAUXPRECEDENTS><EVENTS>";
  for (int i = 1; i <= ANombre; ++i)
    xml += std::string("<EVENT><CATEGORIE>") + (i % 2 ? "HIST" : "TRACE") + "</CATEGORIE><STATUT>0</STATUT><MESSAGE>e" +
           std::to_string(i) + "</MESSAGE><DATE>2024-01-01T00:00:00.000Z</DATE></EVENT>";
  std::ofstream(ADossier / "JournauxAdmin" / "JournalAdmin.xml", std::ios::binary) << xml + "</EVENTS></ROOT>";
}

}  // namespace essai
