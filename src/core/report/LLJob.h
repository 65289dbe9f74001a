#pragma once
// Report jobs, print kinds and project files.

#include <QString>

// Opens a report job; false (after a message) when none could be created.
// The handle is stored whatever came back.
bool OpenLLJob(int& job, int language);
// Makes the extension modules available to the job.
void SetLLErweiterungen(int job);
// Asks for the kind of project: 1 label, 3 index card, 2 list, -1 cancelled;
// filter receives "*.lbl", "*.crd", "*.lst" or the empty text.
int ChooseLLFormularart(QString& filter);
// Deletes a project file and its two companion files.
void DeleteLLProjekt(int projectType, const QString& path);
// Name and project type of a print kind; "" and -1 for unknown kinds.
QString GetDruckartName(int printKind);
int GetDruckartProjekttyp(int printKind);
