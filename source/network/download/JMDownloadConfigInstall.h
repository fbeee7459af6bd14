#pragma once
// Connects the download members of "morixConfig" to the download settings,
// URL rules and manager. Called by JMDownloadMgr::init; installing again
// changes nothing.
namespace zelo {

// Thread: main.
void installDownloadConfigHooks();

} // namespace zelo
