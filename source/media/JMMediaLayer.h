#pragma once
// Plugs sound into the engine: the audio manager made with the script
// runtime, its housekeeping on the frame path, stop-all at script-thread
// exit, music back after an interruption, the script class "MorixAudio";
// and video through the script class "MorixVideo".
namespace zelo {

// Thread: main, once before the engine starts.
void installMediaLayer();

} // namespace zelo
