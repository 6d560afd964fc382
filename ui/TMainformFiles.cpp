#include "TMainform.h"

// Generator files: not built yet.
void TMainform::SBSaveClick() {}
void TMainform::SBloadClick() {}
void TMainform::LoadFromFile(const QString&) {}
void TMainform::OpenFromCommandLine(const QStringList&) {}
