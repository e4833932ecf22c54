#pragma once
// InstallNoiseLogSink: routes the noise library's log lines into the engine's log (same level,
// same text). Idempotent; called when a planet first loads a module, and by programs that use
// the noise library before any planet exists. Main thread, before pool threads log.

namespace planet {

void InstallNoiseLogSink();

}  // namespace planet
