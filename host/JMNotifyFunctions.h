#pragma once
// The platform functions behind "morixNotify": they act only when the
// running facade's "config.ini" enables notifications, and then call the
// notification manager on the calling thread.
#include <cstdint>

namespace zelo {

bool iosSetRepeatNotify(int id, int64_t startTime, int type, const char* tickerText,
                        const char* titleText, const char* desc);
bool iosSetOnceNotify(int id, int64_t startTime, const char* tickerText, const char* titleText,
                      const char* desc);
void iosDeleteOnceNotify(int id);
void iosDeleteAllNotify();

} // namespace zelo
