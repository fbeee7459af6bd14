#pragma once
// The script globals "downloadBigFile" and "downloadGetHeader": downloads
// through JMDownloadMgr whose progress and completion reach script functions
// on the script thread.
//
// The environment set-up calls registerDownloadGlobals once per new script
// context, on the script thread, with the command target that runs tasks on
// that thread, or registerDownloadGlobal for each name in its table order
// ("downloadBigFile" first). Each new context starts a new epoch: a
// handle of an earlier context (a reload came between) frees its memory
// without calling anything, whether its completion arrives later or was
// dropped with the old context's command target.
// Thread: script, except where said.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>

namespace zelo {

class IMorixThreadCmdMgr;

// Answers the handle's identity: a non-zero number unique among live handles.
double jsDownloadBigFile(const char* url, const char* localPath, JSValueRef onProgress, JSValueRef onComplete,
                         int32_t unused, int32_t timeout);
double jsDownloadGetHeader(const char* url, JSValueRef onComplete, int32_t unused, int32_t timeout);

// A new context's epoch: frees handles of earlier contexts whose downloads
// ended, and makes results of the others free themselves on arrival.
void beginDownloadScriptEpoch(IMorixThreadCmdMgr* scriptTarget);
void registerDownloadGlobals(IMorixThreadCmdMgr* scriptTarget);
// One of the two by name; "downloadBigFile" also begins the new context's
// epoch. False for another name.
bool registerDownloadGlobal(const char* name, IMorixThreadCmdMgr* scriptTarget);

// Handles not yet freed (all contexts).
int liveDownloadHandles();

} // namespace zelo
