#pragma once
// The URL-bytes loader of script images over the page's file resources.
namespace zelo {

// Thread: main, before the engine starts.
void provideFileResUrlBytes();

} // namespace zelo
