#pragma once

#include <string>

#include "platform/d3d9/d3d9.h"

struct StartupPlan;
class QXDatabaseFilesystem;
class QXDatabasePackedFile;
struct Picture;

// The steps of start-up that the player and the offline renderer share.

// Makes the database the plan names current; a packed file that does not
// open is fatal ("Error reading demo.dat").
void selectDatabase(const StartupPlan& plan, QXDatabaseFilesystem& filesystem, QXDatabasePackedFile& packedFile);

// Reads and decodes "splash.jpg" from the current database; fatal when it is
// missing or not a picture. The picture lives for the rest of the run.
const Picture* loadSplashPicture();

// Culling off, lighting off, depth test on; false when the first of them
// fails.
bool setBasicRenderStates(IDirect3DDevice9* device);

// Goes to the description's folder (loose files) and returns the name to
// load; false when the folder cannot be entered.
bool enterDescriptionFolder(const StartupPlan& plan, std::string& descriptionName);
