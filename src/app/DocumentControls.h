// The pack list document and the main window's controls that hold it.
// DocumentOf reads the document out of the controls, ApplyDocument puts one
// in; a document put in and read back out is unchanged.
#pragma once

#include "document/FileKeys.h"
#include "document/PackList.h"

class QPlainTextEdit;
class frmQuorin;

// File keys are written relative to listFolder where they lie under it.
PackList DocumentOf(const frmQuorin& w, const QString& listFolder);

// Replaces the whole document in the controls. Relative file keys count from
// listFolder, Windows keys go through maps; each file appears once, in its
// first place, and its row is read from disk.
void ApplyDocument(frmQuorin& w, const PackList& doc, const QString& listFolder, const FileKeys::Mappings& maps);

// Empties the rows, the texts and the boxes; the archive's name and folder stay.
void ClearDocument(frmQuorin& w);

// The notice text of the box, lines separated by CR LF, and back.
QString TelopOf(const QPlainTextEdit* box);
void SetTelop(QPlainTextEdit* box, QString telop);
