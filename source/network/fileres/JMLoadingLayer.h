#pragma once
// Plugs the loading layer into the engine: the download threads and the
// file-resource manager of the runtime object, and the script classes
// "File", "FileReader", "_XMLHttpRequest", "AppCache" and "ZipFile", and the
// download globals "downloadBigFile" and "downloadGetHeader".
namespace zelo {

class JMFileResManager;

// Thread: main, once before the engine starts.
void installLoadingLayer();
// Thread: script. The runtime object's manager; null outside an engine.
JMFileResManager* currentFileResManager();

} // namespace zelo
