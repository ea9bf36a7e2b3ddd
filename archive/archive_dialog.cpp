#include "archive/archive_dialog.h"

namespace archive {

void loadArchive() {}
void saveArchive() {}

}  // namespace archive
