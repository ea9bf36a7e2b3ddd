// Loading and saving an archive through a dialog in the prompt strip.
//
// Usage: the menu calls loadArchive(record) for button 8 and
// saveArchive(record) for button 9. Each asks for a name ("MAT" followed by
// what the user types, up to Enter; Tab completes it from the archives in the
// folder, ESC abandons the dialog), works on the file of that name in the
// current folder, letter case ignored (archive/archive_names.h), and on
// failure blinks a message until a key, which it takes. Both return the name
// of the archive file they loaded or saved, empty when they did not, and
// leave the prompt strip (0,431)-(469,479) as viewport, blue fill and yellow
// colour.
#pragma once

#include <string>

#include "motor/motor_record.h"

namespace screens {

// Asks for a name and replaces the twenty input fields from that archive,
// then checks them at once as leaving the form does (checkAndModel): valid
// data are modelled, invalid ones blink the warning. A missing, unreadable
// or short file gives "ARCHIVIO INESISTENTE O DATI INCOMPATIBILI !!" and
// changes nothing.
std::string loadArchive(motor::MotorRecord& r);

// The twenty input fields just loaded from an archive, checked at once as
// leaving the form checks them: the form's texts made from the fields, then
// checkAndModel (true for valid, modelled data).
bool checkLoadedArchive(motor::MotorRecord& r);

// Asks for a name and writes the twenty input fields to that archive, its
// name in capitals; over an archive of that name only after "L'ARCHIVIO
// ESISTE GIA': SOVRASCRIVERE? (S/N)" is answered S or Y. The archive is
// written to a new file beside it and put in its place only once all 2,560
// bytes are on disk, so an earlier archive of that name survives any
// failure. A name that cannot be created (a "/" in it, no permission, no free
// inode or entry left in the folder) gives "NOME NON CONFORME ALLE
// SPECIFICHE MS-DOS !!!"; a failure while writing "ERRORE DI SCRITTURA:
// ARCHIVIO NON SALVATO !!". The record is not changed.
std::string saveArchive(const motor::MotorRecord& r);

}  // namespace screens
