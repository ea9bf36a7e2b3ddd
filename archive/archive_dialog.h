// Loading and saving an archive through a dialog in the prompt strip.
#pragma once

namespace archive {

// Asks for a name and replaces the twenty input fields from that archive.
void loadArchive();
// Asks for a name and writes the twenty input fields to that archive.
void saveArchive();

}  // namespace archive
