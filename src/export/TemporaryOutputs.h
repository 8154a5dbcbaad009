#pragma once
// The temporary files of outputs under way, so that a run ended by a signal
// (Ctrl-C, a kill, a hang-up, a file-size limit) leaves none of them behind.

// `path` stays valid and unchanged until it is unregistered. At most 256
// are kept; further ones are not removed on a signal.
void RegisterTemporaryOutput(const char* path);
void UnregisterTemporaryOutput(const char* path);

// For SIGINT, SIGTERM, SIGHUP and SIGXFSZ, unless the process was started
// with the signal ignored: removes every registered file, then ends the
// process by the signal as before.
void RemoveTemporaryOutputsOnSignals();
